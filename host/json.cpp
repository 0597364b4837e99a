/*
 * Builds JSON text by appending to one string. Values, keys and opening brackets go through
 * Separate, which puts a comma first when an element precedes them at the same level, and each
 * call leaves the flag right for the next. Nesting is not checked, so the caller must pair Begin
 * with End and write a Key before each object member.
 */
#include "json.h"

#include <cmath>
#include <cstdio>

namespace zelkohost {

std::string JsonEscape(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // Bytes from 0x80 up are kept, so UTF-8 text passes through; with a signed char they would
        // be negative and land here.
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

void JsonWriter::Separate() {
  if (NeedComma) Out += ',';
  NeedComma = true;
}

JsonWriter& JsonWriter::BeginObject() {
  Separate();
  Out += '{';
  NeedComma = false;
  return *this;
}
JsonWriter& JsonWriter::EndObject() {
  Out += '}';
  // The closed object is itself an element, so a following sibling needs a comma.
  NeedComma = true;
  return *this;
}
JsonWriter& JsonWriter::BeginArray() {
  Separate();
  Out += '[';
  NeedComma = false;
  return *this;
}
JsonWriter& JsonWriter::EndArray() {
  Out += ']';
  NeedComma = true;
  return *this;
}
JsonWriter& JsonWriter::Key(std::string_view key) {
  Separate();
  Out += JsonEscape(key) + ':';
  NeedComma = false;
  return *this;
}
JsonWriter& JsonWriter::String(std::string_view value) {
  Separate();
  Out += JsonEscape(value);
  return *this;
}
JsonWriter& JsonWriter::Int(int64_t value) {
  Separate();
  Out += std::to_string(value);
  return *this;
}
JsonWriter& JsonWriter::Number(double value) {
  Separate();
  if (!std::isfinite(value)) {
    Out += "null";
    return *this;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", value);
  // A locale with a decimal comma prints 0.5 as 0,5, which JSON would read as two elements.
  for (char* p = buf; *p; ++p)
    if (*p == ',') *p = '.';
  Out += buf;
  return *this;
}
JsonWriter& JsonWriter::Bool(bool value) {
  Separate();
  Out += value ? "true" : "false";
  return *this;
}

}  // namespace zelkohost
