#pragma once
// The component library's byte streams, by the names the image code uses.
#include "vcl/stream.h"

namespace zelko::graphics {

using vcl::TMemoryStream;
using vcl::TStream;

}  // namespace zelko::graphics
