#pragma once

#include <string>

// Store addresses ("market://", "amzn://") have no handler on a desktop; they open the store's web page.
// Any other address is returned unchanged.
std::string DesktopAddressFor(const std::string& address);
