#pragma once
// Symbols of libveldrix.so that others may use are marked; the rest stays hidden.
#if defined(VELDRIX_BUILDING)
#define VELDRIX_API __attribute__((visibility("default")))
#else
#define VELDRIX_API
#endif
