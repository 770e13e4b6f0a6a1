// The host process's allocator policy.
#pragma once

// Keeps freed memory for reuse instead of handing it back to the system at
// once. A large page answer passes through several buffers of a few hundred
// kilobytes; returned and mapped afresh each time, their pages fault in
// again on every answer, which cost its road more than all the work on it.
void KeepFreedMemory();
