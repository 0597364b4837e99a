#pragma once
// Byte streams: what graphics load from and save to (files, clipboard blocks, form data).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelko::vcl {

class TStream {
 public:
  virtual ~TStream() = default;
  // Reads up to size bytes; returns how many were read.
  virtual size_t Read(void* data, size_t size) = 0;
  virtual void Write(const void* data, size_t size) = 0;
  virtual size_t Position() const = 0;
  virtual size_t Size() const = 0;
  virtual void Seek(size_t position) = 0;
  size_t Remaining() const { return Size() > Position() ? Size() - Position() : 0; }
};

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<uint8_t> bytes) : Bytes_(std::move(bytes)) {}
  size_t Read(void* data, size_t size) override;
  void Write(const void* data, size_t size) override;
  size_t Position() const override { return Position_; }
  size_t Size() const override { return View_ ? ViewSize_ : Bytes_.size(); }
  void Seek(size_t position) override { Position_ = position; }
  const uint8_t* Memory() const { return View_ ? View_ : Bytes_.data(); }
  const std::vector<uint8_t>& Bytes() const { return Bytes_; }

 protected:
  // Read-only view over memory owned elsewhere; writes are refused.
  void SetView(const uint8_t* data, size_t size) {
    View_ = data;
    ViewSize_ = size;
    Position_ = 0;
  }

 private:
  std::vector<uint8_t> Bytes_;
  const uint8_t* View_ = nullptr;
  size_t ViewSize_ = 0;
  size_t Position_ = 0;
};

}  // namespace zelko::vcl
