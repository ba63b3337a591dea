#include "lsp/framing.h"

#include <algorithm>
#include <cctype>
#include <new>

namespace ornix::lsp {
namespace {

constexpr std::string_view HeaderEnd = "\r\n\r\n";
constexpr std::string_view LineEnd = "\r\n";
constexpr std::string_view LengthField = "content-length";
// Taken bytes are erased from the front once they are this many, so that a
// long session does not keep every message it ever read.
constexpr size_t CompactThreshold = size_t{1} << 16;
// An emptied buffer that grew beyond this for a large message lets its
// memory go.
constexpr size_t KeptCapacity = size_t{1} << 20;

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Parses a header block (without its closing empty line). False with
// *problem set when it holds no usable Content-Length.
bool ParseHeader(std::string_view header, size_t* length, std::string* problem) {
  bool found = false;
  while (!header.empty()) {
    size_t end = header.find(LineEnd);
    std::string_view line = header.substr(0, end);
    header = end == std::string_view::npos ? std::string_view() : header.substr(end + 2);
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      *problem = "header line without a colon";
      return false;
    }
    if (!EqualsIgnoringCase(Trim(line.substr(0, colon)), LengthField)) continue;
    std::string_view value = Trim(line.substr(colon + 1));
    if (value.empty() || value.size() > 10 ||
        !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      *problem = "bad Content-Length '" + std::string(value.substr(0, 20)) + "'";
      return false;
    }
    size_t parsed = 0;
    for (char c : value) parsed = parsed * 10 + static_cast<size_t>(c - '0');
    if (parsed > MaxBodySize) {
      *problem = "Content-Length " + std::string(value) + " is too large";
      return false;
    }
    *length = parsed;
    found = true;
  }
  if (!found) *problem = "header without Content-Length";
  return found;
}

}  // namespace

void FrameReader::Append(std::string_view bytes) {
  DropViewed();
  buffer_.append(bytes);
}

void FrameReader::DropViewed() {
  size_t viewed = viewed_;
  viewed_ = 0;
  if (viewed > 0) Drop(viewed);
}

void FrameReader::Drop(size_t count) {
  consumed_ += count;
  if (consumed_ == buffer_.size()) {
    if (buffer_.capacity() > KeptCapacity)
      buffer_ = std::string();
    else
      buffer_.clear();
    consumed_ = 0;
  } else if (consumed_ >= CompactThreshold) {
    // What follows a large message moves into a buffer of its own size.
    if (buffer_.capacity() > KeptCapacity)
      buffer_ = buffer_.substr(consumed_);
    else
      buffer_.erase(0, consumed_);
    consumed_ = 0;
  }
}

void FrameReader::Resynchronise() {
  // The next Content-Length field name, in any letter case, past the first
  // byte (a bad header may itself start with one). It may stand in the
  // middle of a line: a body whose header was lost runs into the next header.
  std::string_view rest = std::string_view(buffer_).substr(consumed_);
  for (size_t at = 1; at + LengthField.size() <= rest.size(); ++at) {
    if (EqualsIgnoringCase(rest.substr(at, LengthField.size()), LengthField)) {
      Drop(at);
      return;
    }
  }
  // Keep a tail that may be the start of a field name cut by the read.
  size_t keep = std::min(rest.size() - 1, LengthField.size() - 1);
  Drop(rest.size() - keep);
}

FrameReader::Result FrameReader::Next(std::string* body, std::string* problem) {
  std::string_view view;
  Result result = Next(&view, problem);
  if (result == Result::Message) {
    body->assign(view);
    DropViewed();
  }
  return result;
}

FrameReader::Result FrameReader::Next(std::string_view* body, std::string* problem) {
  DropViewed();
  std::string_view rest = std::string_view(buffer_).substr(consumed_);
  size_t headerEnd = rest.find(HeaderEnd);
  if (headerEnd == std::string_view::npos) {
    if (rest.size() <= MaxHeaderSize) return Result::NeedMore;
    *problem = "header block longer than " + std::to_string(MaxHeaderSize) + " bytes";
    Resynchronise();
    return Result::Problem;
  }
  size_t length = 0;
  if (headerEnd > MaxHeaderSize) {
    *problem = "header block longer than " + std::to_string(MaxHeaderSize) + " bytes";
    Resynchronise();
    return Result::Problem;
  }
  if (!ParseHeader(rest.substr(0, headerEnd), &length, problem)) {
    Resynchronise();
    return Result::Problem;
  }
  size_t bodyStart = headerEnd + HeaderEnd.size();
  if (rest.size() - bodyStart < length) {
    // Room for the whole message at once, rather than doubling up to it;
    // only a saving, so a length the system refuses to reserve is let be.
    try {
      buffer_.reserve(consumed_ + bodyStart + length);
    } catch (const std::bad_alloc&) {
    }
    return Result::NeedMore;
  }
  // The header goes now, the body once the view has served.
  Drop(bodyStart);
  *body = std::string_view(buffer_).substr(consumed_, length);
  viewed_ = length;
  return Result::Message;
}

bool ParseBody(std::string_view body, Json* message, std::string* problem) {
  struct TooDeep {};
  // The parser's depth counts the values around the one that starts, 0 for
  // the message itself.
  auto refuseDeep = [](int depth, Json::parse_event_t event, Json&) {
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
        depth >= MaxJsonDepth)
      throw TooDeep{};
    return true;
  };
  try {
    *message = Json::parse(body, refuseDeep);
  } catch (const TooDeep&) {
    *problem = "nested deeper than " + std::to_string(MaxJsonDepth) + " levels";
    return false;
  } catch (const Json::exception& error) {
    *problem = error.what();
    return false;
  }
  return true;
}

std::string FrameHeader(size_t length) {
  return "Content-Length: " + std::to_string(length) + "\r\n\r\n";
}

std::string Frame(std::string_view body) {
  std::string frame = FrameHeader(body.size());
  frame.append(body);
  return frame;
}

}  // namespace ornix::lsp
