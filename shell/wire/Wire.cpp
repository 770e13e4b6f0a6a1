/*
 * Turns JSON messages into length-prefixed bytes and back. Frame writes the 4-byte prefix that
 * Next reads. Next takes at most one message a call from what Add gathered, so a caller repeats it
 * until it stops returning Message.
 */
#include "shell/wire/Wire.h"

#include <cstdint>

namespace wire {

std::string Frame(const Json::Value& message) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  const std::string text = Json::writeString(builder, message);
  const auto n = static_cast<std::uint32_t>(text.size());
  std::string out;
  out.reserve(4 + text.size());
  // Low byte first on every host: a text of 300 bytes gets the prefix 2C 01 00 00.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
  out += text;
  return out;
}

Reader::Result Reader::Next(Json::Value* message) {
  if (m_buffer.size() - m_start < 4) return Result::NeedMore;
  std::uint32_t n = 0;
  for (int i = 0; i < 4; ++i)
    n |= static_cast<std::uint32_t>(static_cast<unsigned char>(m_buffer[m_start + i])) << (8 * i);
  if (n > kMaxMessage) return Result::Bad;
  if (m_buffer.size() - m_start - 4 < n) return Result::NeedMore;
  const char* begin = m_buffer.data() + m_start + 4;
  // Moved on before the parse, so a malformed body is consumed too; begin stays valid until the
  // erase below.
  m_start += 4 + n;
  Json::CharReaderBuilder builder;
  builder["collectComments"] = false;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  const bool ok = reader->parse(begin, begin + n, message, &errors) && message->isObject();
  // Drop what was read once it is a good part of the buffer.
  if (m_start > 65536 && m_start * 2 > m_buffer.size()) {
    m_buffer.erase(0, m_start);
    m_start = 0;
  }
  return ok ? Result::Message : Result::Bad;
}

}  // namespace wire
