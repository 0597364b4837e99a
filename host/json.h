#pragma once
// A small JSON writer: keys in insertion order, numbers as integers or shortest floats.
#include <cstdint>
#include <string>
#include <string_view>

namespace zelkohost {

class JsonWriter {
 public:
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  JsonWriter& Key(std::string_view key);
  JsonWriter& String(std::string_view value);
  JsonWriter& Int(int64_t value);
  JsonWriter& Number(double value);
  JsonWriter& Bool(bool value);
  const std::string& Text() const { return Out; }

 private:
  void Separate();
  std::string Out;
  bool NeedComma = false;
};

std::string JsonEscape(std::string_view text);

}  // namespace zelkohost
