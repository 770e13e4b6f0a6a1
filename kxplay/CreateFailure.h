// The test control's planned failures of KxPlayCreatePlayInstance.
#pragma once

namespace kxplay {
// True when this creation of `kind` is to fail (KxPlayTestFailCreate).
bool TakeCreateFailure(int kind);
}  // namespace kxplay
