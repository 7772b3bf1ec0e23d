#pragma once

#include "install/package_check.h"

#include <string>

namespace lintara::cli {

// What the checker says of a package that it could not read or follow: the error line, and the
// warning line of a dependency that could not be followed.
std::string ErrorText(const CheckIssue& issue);
std::string WarningText(const CheckIssue& issue);

// The warning of a stock package that the game would load with another GUID than the stock one.
std::string ModifiedStockText(const std::string& file, const std::string& guid, const std::string& stockGuid);

} // namespace lintara::cli
