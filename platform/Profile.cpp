/*
 * Reads an ini file into a list of lines that keep their raw text, answers lookups by case-folded
 * name, and writes by editing that list and replacing the whole file. The reading functions load
 * the file anew on each call, while ProfileSection keeps what it found when it was built. Writes
 * meet in WritePrivateProfileKeys, which checks the changes first and then holds g_writeLock while
 * it loads, applies and replaces. Readers take no lock: the final rename means they open either
 * the old file or the new one, never a half-written one.
 */
#include "platform/Profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <map>
#include <optional>
#include <vector>

#include "platform/CaseFold.h"
#include "platform/Fs.h"
#include "platform/Text.h"

namespace {

std::mutex g_writeLock;  // one read-modify-write at a time in this process
// Set and called under g_writeLock, so a hook must not write a profile or set another hook: either
// would lock the same mutex again.
std::function<void(const std::string&)> g_beforeReplace;
std::atomic<unsigned> g_tempCounter{0};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the argument, whose text must outlive it. A text of blanks alone
// becomes empty.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Only raw is written back; the other fields serve lookups. To change a line, build a new one with
// ParseLine so that raw and the parsed fields stay in step.
struct Line {
  enum Kind { Other, Section, Key } kind = Other;
  std::string raw;      // the line as stored, without its line end
  std::string name;     // section or key name as written
  std::u32string fold;  // its folded form for comparisons
  std::string value;    // trimmed value text of a key
};

struct IniFile {
  std::vector<Line> lines;
  // One line end serves the whole file, so a file with mixed ends comes out uniform after a write.
  std::string eol = "\n";
  bool bom = false;
};

// A line starting with "[" but lacking "]" stays Other even if it holds "=", and is kept as it
// stands. A line with neither form, such as a blank one, is Other too.
Line ParseLine(std::string raw) {
  Line line;
  std::string_view s = Trim(raw);
  if (!s.empty() && s.front() == '[') {
    // The last bracket closes the name, so "[a]b]" is named "a]b", and "[]" gives an empty name.
    auto close = s.rfind(']');
    if (close != std::string_view::npos) {
      line.kind = Line::Section;
      line.name = std::string(Trim(s.substr(1, close - 1)));
    }
  } else if (auto eq = s.find('='); eq != std::string_view::npos) {
    line.kind = Line::Key;
    // The first "=" splits the line, so "k=a=b" has the value "a=b".
    line.name = std::string(Trim(s.substr(0, eq)));
    line.value = std::string(Trim(s.substr(eq + 1)));
  }
  line.fold = FoldedName(line.name);
  // s is a view into raw, so raw may be moved only after name and value have been copied out.
  line.raw = std::move(raw);
  return line;
}

// The file's host path: a bare name lies in the Windows folder.
std::optional<std::string> ProfileHostPath(LPCWSTR file) {
  if (!file || !*file) return std::nullopt;
  std::u16string name(file);
  if (name.find_first_of(u"\\/") == std::u16string::npos) name = Utf16FromUtf8(Fs::Table().windowsDir) + u"\\" + name;
  auto host = Fs::HostPathW(name);
  if (!host || host->empty()) return std::nullopt;
  return host;
}

bool ReadAll(const std::string& path, std::string& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // Load looks at errno after this to tell a missing file from an unreadable one.
  if (fd < 0) return false;
  out.clear();
  char buf[8192];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out.append(buf, std::size_t(n));
  }
  ::close(fd);
  return true;
}

// Nullopt when the file exists but cannot be read; empty content when missing.
std::optional<IniFile> Load(const std::string& path) {
  IniFile ini;
  std::string text;
  if (!ReadAll(path, text)) {
    if (errno == ENOENT || errno == ENOTDIR) return ini;
    // A writer must stop here: going on with empty content would replace the unreadable file with
    // just the new keys.
    return std::nullopt;
  }
  // UTF-16LE text is turned into UTF-8 before the lines are split. bom stays false, so a rewrite
  // carries no mark, and an odd last byte is dropped.
  if (text.size() >= 2 && (unsigned char)text[0] == 0xFF && (unsigned char)text[1] == 0xFE) {
    std::u16string wide;
    for (std::size_t i = 2; i + 1 < text.size(); i += 2)
      wide += char16_t((unsigned char)text[i] | ((unsigned char)text[i + 1] << 8));
    text = Utf8FromUtf16(wide);
  } else if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
    ini.bom = true;
    text.erase(0, 3);
  }
  if (text.find("\r\n") != std::string::npos) ini.eol = "\r\n";
  std::size_t start = 0;
  // A last line without a line end still counts, and a line end at the very end of the text adds
  // no empty line after it.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string raw = text.substr(start, end - start);
    // Serialize adds the line end again; a kept "\r" would be doubled there.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    ini.lines.push_back(ParseLine(std::move(raw)));
    start = end + 1;
  }
  return ini;
}

// Index range [begin, end) of the lines of the first section named so
// (begin is its header), or nullopt.
std::optional<std::pair<std::size_t, std::size_t>> FindSection(const IniFile& ini, const std::u32string& fold,
                                                               std::size_t from = 0) {
  // The first match wins. from lets Apply go on searching where it has just erased a section.
  for (std::size_t i = from; i < ini.lines.size(); ++i) {
    if (ini.lines[i].kind != Line::Section || ini.lines[i].fold != fold) continue;
    std::size_t end = i + 1;
    while (end < ini.lines.size() && ini.lines[end].kind != Line::Section) ++end;
    return std::make_pair(i, end);
  }
  return std::nullopt;
}

std::optional<std::size_t> FindKey(const IniFile& ini, std::pair<std::size_t, std::size_t> range,
                                   const std::u32string& fold) {
  // Starts after the header and returns the first of several equal keys.
  for (std::size_t i = range.first + 1; i < range.second; ++i)
    if (ini.lines[i].kind == Line::Key && ini.lines[i].fold == fold) return i;
  return std::nullopt;
}

std::u16string Unquote(std::u16string v) {
  // One matching pair is removed and no more: "'x'" within double quotes keeps its single quotes,
  // and a lone quote is too short to be a pair.
  if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// The value of a key, nullopt when missing.
std::u32string FoldedWide(LPCWSTR name) { return FoldedName(Trim(Utf8FromUtf16(name))); }

// Only the first section of that name is searched, so a key that stands only in a later one counts
// as missing. A key with nothing after "=" gives an empty text, not nullopt, which keeps the
// caller from using its default.
std::optional<std::u16string> Lookup(const IniFile& ini, LPCWSTR section, LPCWSTR key) {
  auto range = FindSection(ini, FoldedWide(section));
  if (!range) return std::nullopt;
  auto at = FindKey(ini, *range, FoldedWide(key));
  if (!at) return std::nullopt;
  return Unquote(Utf16FromUtf8(ini.lines[*at].value));
}

// Names for the listing form, each once, in file order.
std::vector<std::u16string> Names(const IniFile& ini, LPCWSTR section) {
  std::vector<std::u16string> out;
  std::vector<std::u32string> seen;
  // Duplicates are found by folded name, and the spelling met first is the one listed.
  auto add = [&](const Line& line) {
    for (const auto& s : seen)
      if (s == line.fold) return;
    seen.push_back(line.fold);
    out.push_back(Utf16FromUtf8(line.name));
  };
  if (!section) {
    for (const auto& line : ini.lines)
      if (line.kind == Line::Section) add(line);
    return out;
  }
  auto range = FindSection(ini, FoldedWide(section));
  if (range)
    for (std::size_t i = range->first + 1; i < range->second; ++i)
      if (ini.lines[i].kind == Line::Key) add(ini.lines[i]);
  return out;
}

std::string Serialize(const IniFile& ini) {
  std::string out = ini.bom ? "\xEF\xBB\xBF" : "";
  // The last line gets a line end too, even if the file read had none there.
  for (const auto& line : ini.lines) out += line.raw + ini.eol;
  return out;
}

bool WriteFully(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    // write may take only part of the data, so the loop continues from what was taken. A result of
    // 0 counts as failure, since retrying might never end.
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}

// Replaces path with data through a temporary file in the same folder.
bool Replace(const std::string& path, const std::string& data, const struct stat* old) {
  auto slash = path.rfind('/');
  // The temporary file must share the target's folder because rename cannot move a file between
  // file systems.
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temp;
  int fd = -1;
  // O_EXCL refuses a name already taken, perhaps by a file left from an interrupted write; the
  // counter then gives the next name. Any other error ends the attempt at once.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = dir + "/." + base + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(g_tempCounter++);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  // The content is synced before the rename, so the real name does not come to stand for data not
  // yet on disk. fchmod carries over the old file's mode, which the umask could have narrowed at
  // creation; a new file keeps what the umask leaves of 0666.
  bool ok = WriteFully(fd, data) && (!old || ::fchmod(fd, old->st_mode & 07777) == 0) && ::fsync(fd) == 0;
  // close stands first so that the descriptor is released even when an earlier step failed.
  ok = (::close(fd) == 0) && ok;
  if (ok && g_beforeReplace) g_beforeReplace(temp);
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  // Syncing the folder makes the rename itself last through a power cut. Its failure is not
  // reported, as the new content is already in place.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

// Leading decimal number of a value (optional sign; text after the digits is
// ignored, no digits gives 0); the default when it is missing or empty.
UINT IntOf(const std::optional<std::u16string>& value, INT defaultValue) {
  if (!value || value->empty()) return UINT(defaultValue);
  std::size_t i = 0;
  bool negative = false;
  if (i < value->size() && ((*value)[i] == u'-' || (*value)[i] == u'+')) negative = (*value)[i++] == u'-';
  // Unsigned arithmetic wraps instead of overflowing: "-3" gives 0 - 3 = 0xFFFFFFFD, which is -3
  // again as an INT, and "4294967297" gives 1.
  UINT result = 0;
  for (; i < value->size() && (*value)[i] >= u'0' && (*value)[i] <= u'9'; ++i)
    result = result * 10u + UINT((*value)[i] - u'0');
  return negative ? 0u - result : result;
}

// One change, its texts checked and trimmed: no key deletes the section, no
// value the key.
struct Edit {
  std::string section;
  std::optional<std::string> key;
  std::optional<std::string> value;
};

// Nullopt when a text would change the file's structure: a line break
// anywhere, a key holding "=" or starting with "[", a section holding "]"
// (which would end its name early for a reader that takes the first).
// Texts end at their first NUL, as the wide-text calls read them.
std::optional<Edit> EditOf(const ProfileWrite& w) {
  auto text = [](const std::u16string& t) { return t.substr(0, t.find(u'\0')); };
  auto breaks = [](const std::u16string& t) { return t.find_first_of(u"\r\n") != std::u16string::npos; };
  const std::u16string section = text(w.section), key = w.key ? text(*w.key) : u"",
                       value = w.value ? text(*w.value) : u"";
  // A value such as "v\r\n[X]" would otherwise start a section of its own when the file is read
  // again.
  if (breaks(section) || breaks(key) || breaks(value)) return std::nullopt;
  Edit e;
  e.section = std::string(Trim(Utf8FromUtf16(section)));
  if (e.section.find(']') != std::string::npos) return std::nullopt;
  if (w.key) {
    e.key = std::string(Trim(Utf8FromUtf16(key)));
    // Checked after trimming because ParseLine trims as well: " [X]" would be read back as a
    // section header.
    if (e.key->find('=') != std::string::npos || (!e.key->empty() && (*e.key)[0] == '[')) return std::nullopt;
    // The value is stored untrimmed; its outer blanks reach the file and are taken off on reading.
    if (w.value) e.value = Utf8FromUtf16(value);
  }
  return e;
}

// Works on the lines in memory only, so a later edit sees what earlier ones did, such as a section
// just added.
void Apply(IniFile& ini, const Edit& e) {
  const std::u32string sectionFold = FoldedName(e.section);
  if (!e.key) {
    // Deletes each section of that name, not just the first. After the erase the following lines
    // move down to range->first, so the search resumes there and skips nothing.
    for (auto range = FindSection(ini, sectionFold); range; range = FindSection(ini, sectionFold, range->first))
      ini.lines.erase(ini.lines.begin() + long(range->first), ini.lines.begin() + long(range->second));
    return;
  }
  auto range = FindSection(ini, sectionFold);
  std::optional<std::size_t> at;
  if (range) at = FindKey(ini, *range, FoldedName(*e.key));
  if (!e.value) {
    if (at) ini.lines.erase(ini.lines.begin() + long(*at));
  } else if (at) {
    // The key keeps the spelling it has in the file, but blanks around "=" go: "RecPath = a"
    // becomes "RecPath=b".
    ini.lines[*at] = ParseLine(ini.lines[*at].name + "=" + *e.value);
  } else if (range) {
    // A new key goes after the section's last key, or right after the header if it has none, so
    // blank lines before the next section stay where they are.
    std::size_t insert = range->first + 1;
    for (std::size_t i = range->first + 1; i < range->second; ++i)
      if (ini.lines[i].kind == Line::Key) insert = i + 1;
    ini.lines.insert(ini.lines.begin() + long(insert), ParseLine(*e.key + "=" + *e.value));
  } else {
    ini.lines.push_back(ParseLine("[" + e.section + "]"));
    ini.lines.push_back(ParseLine(*e.key + "=" + *e.value));
  }
}

template <typename Ch>
DWORD CopyTo(const std::u16string& text, Ch* buffer, DWORD size) {
  // size must be at least 1, or size - 1 would wrap to a huge count; the caller returns early on
  // 0.
  DWORD n = DWORD(std::min<std::size_t>(text.size(), size - 1));
  std::memcpy(buffer, text.data(), n * sizeof(char16_t));
  buffer[n] = 0;
  return n;
}

}  // namespace

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR file) {
  if (!buffer || size == 0) return 0;
  // A path that does not resolve and a file that cannot be read both leave this empty, and the
  // call then answers as if the file were missing.
  std::optional<IniFile> ini;
  if (auto host = ProfileHostPath(file)) ini = Load(*host);
  if (!section || !key) {
    std::u16string list;
    if (ini)
      for (const auto& name : Names(*ini, section)) list += name + u'\0';
    // Each name already ends in a NUL, so the list needs one more: "Path" and "SWITCHTIME" make 16
    // characters and fit from size 17 up.
    if (list.size() + 1 <= size) {
      std::memcpy(buffer, list.data(), list.size() * sizeof(char16_t));
      buffer[list.size()] = 0;
      return DWORD(list.size());
    }
    // With size 1 there is no room for two NULs, and size - 2 below would wrap.
    if (size < 2) {
      buffer[0] = 0;
      return 0;
    }
    // Here the list has at least size characters, so the copy stays within it.
    std::memcpy(buffer, list.data(), (size - 2) * sizeof(char16_t));
    buffer[size - 2] = 0;
    buffer[size - 1] = 0;
    return size - 2;
  }
  std::optional<std::u16string> value;
  if (ini) value = Lookup(*ini, section, key);
  if (!value) {
    // Unlike a stored value, the default loses only trailing spaces, not tabs, leading blanks or
    // quotes.
    std::u16string def = defaultValue ? std::u16string(defaultValue) : std::u16string();
    while (!def.empty() && def.back() == u' ') def.pop_back();
    value = std::move(def);
  }
  return CopyTo(*value, buffer, size);
}

UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR file) {
  if (!section || !key) return UINT(defaultValue);
  std::optional<std::u16string> value;
  if (auto host = ProfileHostPath(file))
    if (auto ini = Load(*host)) value = Lookup(*ini, section, key);
  return IntOf(value, defaultValue);
}

BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file) {
  if (!section) return FALSE;
  ProfileWrite write{section, key ? std::optional<std::u16string>(key) : std::nullopt,
                     value ? std::optional<std::u16string>(value) : std::nullopt};
  return WritePrivateProfileKeys({&write, 1}, file);
}

BOOL WritePrivateProfileKeys(std::span<const ProfileWrite> writes, LPCWSTR file) {
  std::vector<Edit> edits;
  edits.reserve(writes.size());
  // The changes are checked before the file is touched, so one refusal leaves it as it was.
  for (const ProfileWrite& w : writes) {
    auto edit = EditOf(w);
    if (!edit) return FALSE;
    edits.push_back(std::move(*edit));
  }
  auto host = ProfileHostPath(file);
  if (!host) return FALSE;

  std::lock_guard lock(g_writeLock);
  std::string path = *host;
  // Renaming onto a link would replace the link with a plain file. realpath fails for a file that
  // does not exist yet, and the path is then used as given.
  if (char* real = ::realpath(path.c_str(), nullptr)) {  // write through a link to its file
    path = real;
    std::free(real);
  }
  struct stat st;
  bool exists = ::stat(path.c_str(), &st) == 0;
  // rename needs rights on the folder, not on the file, so without this check a read-only file
  // would be replaced.
  if (exists && (!S_ISREG(st.st_mode) || !FsHostWritable(path))) return FALSE;
  bool onlyDeletes = true;
  for (const Edit& e : edits) onlyDeletes = onlyDeletes && (!e.key || !e.value);
  if (!exists && onlyDeletes) return TRUE;  // nothing to delete
  // Loaded under the lock, so changes just written by another thread are kept.
  auto ini = Load(path);
  if (!ini) return FALSE;
  for (const Edit& e : edits) Apply(*ini, e);
  return Replace(path, Serialize(*ini), exists ? &st : nullptr) ? TRUE : FALSE;
}

ProfileSection::ProfileSection(LPCWSTR section, LPCWSTR file) {
  if (!section) return;
  std::optional<IniFile> ini;
  if (auto host = ProfileHostPath(file)) ini = Load(*host);
  if (!ini) return;
  auto range = FindSection(*ini, FoldedWide(section));
  if (!range) return;
  // Both members are filled together, one entry per folded name. Later writes to the file do not
  // show in the object.
  for (std::size_t i = range->first + 1; i < range->second; ++i) {
    const Line& line = ini->lines[i];
    if (line.kind != Line::Key || m_values.count(line.fold)) continue;  // the first line of a key counts
    m_keys.push_back(Utf16FromUtf8(line.name));
    m_values.emplace(line.fold, Unquote(Utf16FromUtf8(line.value)));
  }
}

std::optional<std::u16string> ProfileSection::Value(LPCWSTR key) const {
  if (!key) return std::nullopt;
  auto it = m_values.find(FoldedWide(key));
  if (it == m_values.end()) return std::nullopt;
  return it->second;
}

UINT ProfileSection::Int(LPCWSTR key, INT defaultValue) const { return IntOf(Value(key), defaultValue); }

bool ProfileValueReadsBack(std::u16string_view value) {
  // Must match IsBlank, and the last check uses Unquote itself, so that this answer follows what
  // Lookup does to a stored value.
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
  if (value.find(u'\0') != std::u16string_view::npos) return false;
  if (!value.empty() && (blank(value.front()) || blank(value.back()))) return false;
  return Unquote(std::u16string(value)) == value;
}

void ProfileSetBeforeReplaceHook(std::function<void(const std::string& tempPath)> hook) {
  std::lock_guard lock(g_writeLock);
  g_beforeReplace = std::move(hook);
}
