#pragma once

#include <map>
#include <set>
#include <string>

namespace lintara {

// The lower-cased names of the packages that a package imports: distinct, non-empty byte strings
// in byte order, bytes compared as unsigned numbers and a string before any longer one that
// begins with it. std::string compares through char_traits<char>, which orders bytes as unsigned
// char, so the standard set gives exactly this order.
using DependencySet = std::set<std::string>;

// The same names in the same order, each with the name as the package spells it: the letter case of
// its first import of that name, in the order of the import table. What a program shows of an import.
using SpelledDependencies = std::map<std::string, std::string>;

} // namespace lintara
