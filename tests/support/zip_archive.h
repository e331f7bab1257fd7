// A zip archive as a site's technician meets it: what it holds, and
// unpacking it over a folder with every replacement accepted.
#pragma once
#include <string>
#include <vector>

namespace orv::test {

// The archive's entries as stored (folders separated by "/"), in order.
// Throws std::runtime_error when it cannot be listed.
std::vector<std::string> ZipEntries(const std::string& archive);

// Unpacks the whole archive into `folder`, replacing whatever is there under
// the same names. Throws std::runtime_error when that fails.
void UnpackOver(const std::string& archive, const std::string& folder);

}  // namespace orv::test
