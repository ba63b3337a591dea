/*
 * Turns the text of a style file, or one command-line setting, into range-checked style values.
 * ReadProjectFile loads the whole file and hands it to ParseProjectText, which gathers the given
 * values line by line and lays them over a base style only once the last line has passed.
 * ParseSetOption handles a single pair with the same two steps, FindStyleKey for the index and
 * CheckValue for the number. Failures come back as false with a message, and no state outlives a
 * call.
 */
#include "driver/project_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "driver/presets.h"
#include "platform/profile.h"

namespace ornix::driver {
namespace {

constexpr const char* StyleKeyName = "Style";
using platform::Trim;

constexpr size_t ReadChunk = 1 << 16;
constexpr long long ValueLimit = 1'000'000;  // past every range; stops overflow

// Reads text as a whole decimal number; false when it is not one.
bool WholeNumber(std::string_view text, long long* value) {
  text = Trim(text);
  bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  // Catches a lone "-" as well as empty text; without it both would read as 0.
  if (text.empty()) return false;
  long long number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    // Digits past the limit are still checked but no longer added, so number stays at or below
    // 9,999,999 however long the text is: 99999999 stops at 9999999.
    if (number < ValueLimit) number = number * 10 + (c - '0');
  }
  *value = negative ? -number : number;
  return true;
}

// Checks one value of the key at index; the message says what is wrong.
bool CheckValue(int key, std::string_view text, int16_t* value, std::string* error) {
  const StyleKey& known = StyleKeys[key];
  long long number;
  if (!WholeNumber(text, &number)) {
    *error =
        std::string(known.name) + " must be a whole number, not '" + std::string(Trim(text)) + "'";
    return false;
  }
  // The range is checked on the wide number, before the cast to 16 bits: 65537 cast first would
  // turn into 1.
  if (number < known.lowest || number > known.highest) {
    *error = std::string(known.name) + " must be " + std::to_string(known.lowest) + " to " +
             std::to_string(known.highest);
    return false;
  }
  *value = static_cast<int16_t>(number);
  return true;
}

}  // namespace

bool ParseProjectText(std::string_view text, const std::string& path, Style* style,
                      std::string* error) {
  // Values wait here, with isGiven marking which are real, so that a Style line may follow the
  // keys that override it: CaseOffset=0 and then Style=linux still ends with CaseOffset 0.
  Style given{};
  bool isGiven[StyleValueCount] = {};
  const Preset* base = nullptr;
  int styleLine = 0;
  bool inSection = false;
  int lineNumber = 0;
  // Some editors begin a UTF-8 file with a byte order mark; it would hide
  // the section line, and with it every key.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  auto fail = [&](const std::string& what) {
    *error = path + ":" + std::to_string(lineNumber) + ": " + what;
    return false;
  };
  for (size_t start = 0; start < text.size();) {
    size_t newline = text.find('\n', start);
    size_t end = newline == std::string_view::npos ? text.size() : newline;
    std::string_view line = Trim(text.substr(start, end - start));
    // A last line without a line break moves start to the end of the text, which ends the loop.
    start = newline == std::string_view::npos ? text.size() : newline + 1;
    ++lineNumber;
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      // A lone "[" fails here too, so below the line has at least two characters and size() - 2
      // cannot wrap.
      if (line.back() != ']') return fail("a section line must end with ']'");
      inSection = platform::EqualNoCase(Trim(line.substr(1, line.size() - 2)), StyleSection);
      continue;
    }
    if (!inSection) continue;
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) return fail("expected KEY=VALUE");
    std::string_view name = Trim(line.substr(0, equals));
    std::string_view value = line.substr(equals + 1);
    if (platform::EqualNoCase(name, StyleKeyName)) {
      // Lines count from 1, so 0 means no Style line yet.
      if (styleLine != 0)
        return fail("Style given twice (first on line " + std::to_string(styleLine) + ")");
      base = FindPreset(Trim(value));
      if (base == nullptr)
        return fail("unknown style '" + std::string(Trim(value)) + "' (presets: " + PresetNames() +
                    ")");
      styleLine = lineNumber;
      continue;
    }
    int key = FindStyleKey(name);
    if (key < 0) return fail("unknown key '" + std::string(name) + "'");
    if (isGiven[key]) return fail(std::string(StyleKeys[key].name) + " given twice");
    std::string why;
    if (!CheckValue(key, value, &given[key], &why)) return fail(why);
    isGiven[key] = true;
  }
  *style = base != nullptr ? base->values : LibraryDefaults();
  for (int key = 0; key < StyleValueCount; ++key)
    if (isGiven[key]) (*style)[key] = given[key];
  return true;
}

bool ReadProjectFile(const std::string& path, Style* style, std::string* error) {
  auto failRead = [&](int code) {
    *error = "cannot read '" + path + "': " + std::strerror(code);
    return false;
  };
  // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer; the type check below then
  // refuses it.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return failRead(errno);
  struct stat info;
  if (fstat(fd, &info) != 0) {
    // Saved first, since close may overwrite errno.
    int code = errno;
    close(fd);
    return failRead(code);
  }
  if (!S_ISREG(info.st_mode)) {
    close(fd);
    if (S_ISDIR(info.st_mode)) return failRead(EISDIR);
    *error = "cannot read '" + path + "': not a regular file";
    return false;
  }
  std::string text;
  char chunk[ReadChunk];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int code = errno;
      close(fd);
      return failRead(code);
    }
    if (n == 0) break;
    text.append(chunk, static_cast<size_t>(n));
  }
  close(fd);
  if (size_t nul = text.find('\0'); nul != std::string::npos) {
    int line = 1;
    for (size_t i = 0; i < nul; ++i) line += text[i] == '\n';
    *error = path + ":" + std::to_string(line) + ": not a text file (a NUL byte)";
    return false;
  }
  return ParseProjectText(text, path, style, error);
}

bool ParseSetOption(std::string_view text, SettingOverride* setting, std::string* error) {
  const std::string option = "--set '" + std::string(text) + "': ";
  size_t equals = text.find('=');
  if (equals == std::string_view::npos) {
    *error = option + "expected KEY=VALUE";
    return false;
  }
  std::string_view name = Trim(text.substr(0, equals));
  int key = FindStyleKey(name);
  if (key < 0) {
    *error = option + "unknown key '" + std::string(name) + "'";
    return false;
  }
  std::string why;
  if (!CheckValue(key, text.substr(equals + 1), &setting->value, &why)) {
    *error = option + why;
    return false;
  }
  // Set only after the value has passed, so a failed parse leaves setting as it was.
  setting->key = key;
  return true;
}

}  // namespace ornix::driver
