#pragma once

#include <windows.h>

#include <cstdint>

namespace lintara {

// The system's handle that the platform's classes keep as an integer, so that their headers need
// no windows.h.
inline HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

} // namespace lintara
