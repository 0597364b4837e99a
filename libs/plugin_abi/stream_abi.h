#pragma once
// The binary shape of the COM IStream that hosts hand to TransferState. Only Read and Write
// are called by the plug-in.
#include <cstdint>

#include "base/abi.h"

namespace zelko {

struct IStreamShape;

struct IStreamShapeOps {
  int32_t(ZELKO_STDCALL* QueryInterface)(IStreamShape* self, const void* iid, void** out);
  uint32_t(ZELKO_STDCALL* AddRef)(IStreamShape* self);
  uint32_t(ZELKO_STDCALL* Release)(IStreamShape* self);
  // HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead): S_OK (0) also for a short read.
  int32_t(ZELKO_STDCALL* Read)(IStreamShape* self, void* data, uint32_t size, uint32_t* done);
  int32_t(ZELKO_STDCALL* Write)(IStreamShape* self, const void* data, uint32_t size, uint32_t* done);
  // HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPos).
  int32_t(ZELKO_STDCALL* Seek)(IStreamShape* self, int64_t move, uint32_t origin, uint64_t* position);
};

struct IStreamShape {
  const IStreamShapeOps* Ops;
};

}  // namespace zelko
