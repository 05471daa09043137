// What Windows Installer knows about the products of one upgrade code, read through its own API
// (the installed-programs list reads the same), and what an MSI file declares.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace installer_tests {

// The product codes installed for the current user under this upgrade code.
std::vector<std::wstring> relatedProducts(const std::wstring& upgradeCode);

// An installed product's property (INSTALLPROPERTY_*); empty when it has none.
std::wstring productInfo(const std::wstring& productCode, const wchar_t* property);

// A value of the product's entry in the installed-programs list (its Uninstall key); empty when
// it has none.
std::wstring uninstallEntryValue(const std::wstring& productCode, const wchar_t* name);

// A row of the package's Property table.
std::wstring packageProperty(const std::filesystem::path& package, const wchar_t* property);

}  // namespace installer_tests
