#pragma once

#include <array>
#include <string>

namespace lintara {

// One entry of the open-file chooser's type list.
struct FileFilter {
    const char* description;
    const char* pattern;
};

// The types the Browse button offers, in order; the first is selected when the chooser opens.
inline constexpr std::array<FileFilter, 8> kPackageFilters{{
    {"Maps (*.ut2)", "*.ut2"},
    {"Textures (*.utx)", "*.utx"},
    {"System (*.u)", "*.u"},
    {"Sounds (*.uax)", "*.uax"},
    {"Static Meshes (*.usx)", "*.usx"},
    {"Animations (*.ukx)", "*.ukx"},
    {"Cache (*.uxx)", "*.uxx"},
    {"All Files (*.*)", "*.*"},
}};

// The list as the Win32 open-file request takes it: each description and its pattern as
// NUL-terminated strings, one after the other, the whole ended by one more NUL.
std::string FilterBlock();

} // namespace lintara
