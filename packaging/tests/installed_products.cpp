/*
 * Reads what Windows Installer and the registry hold about installed products, and single
 * properties out of a package file. Lookups that fail give an empty string or list, so a caller
 * cannot tell an absent value from an empty one. Installer texts go through readText; registry
 * values are sized and read separately.
 */
#include "installed_products.h"

#include "msi_handle.h"

#include <windows.h>
// msi.h needs the types above.
#include <msi.h>
#include <msiquery.h>

#include <cwchar>

namespace installer_tests {
namespace {

using installer_actions::MsiHandle;

// The MSI API's two-call pattern: the first call says how long the text is (less its terminator).
template <typename Read>
std::wstring readText(Read read) {
  DWORD length = 0;
  wchar_t probe[1] = L"";
  if (read(probe, &length) != ERROR_MORE_DATA) return {};
  std::wstring text(length, L'\0');
  // The size passed in counts the terminator, the one handed back does not: a text of 5 is read
  // with 6 and resized to 5.
  ++length;
  if (read(text.data(), &length) != ERROR_SUCCESS) return {};
  text.resize(length);
  return text;
}

}  // namespace

std::vector<std::wstring> relatedProducts(const std::wstring& upgradeCode) {
  std::vector<std::wstring> products;
  // A product code is 38 characters with its braces, plus the terminator.
  wchar_t product[39];
  for (DWORD index = 0; MsiEnumRelatedProductsW(upgradeCode.c_str(), 0, index, product) == ERROR_SUCCESS; ++index) {
    products.emplace_back(product);
  }
  return products;
}

std::wstring productInfo(const std::wstring& productCode, const wchar_t* property) {
  return readText([&](wchar_t* buffer, DWORD* length) {
    return MsiGetProductInfoW(productCode.c_str(), property, buffer, length);
  });
}

std::wstring uninstallEntryValue(const std::wstring& productCode, const wchar_t* name) {
  const std::wstring key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + productCode;
  // Windows keeps a per-user product's entry in the user's hive; Wine keeps every entry in the
  // machine's.
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    DWORD bytes = 0;
    if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS) continue;
    std::wstring value(bytes / sizeof(wchar_t), L'\0');
    if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, value.data(), &bytes) != ERROR_SUCCESS) continue;
    // RegGetValueW counts bytes, terminator included: "1.0" takes 8 bytes, which is 4 characters,
    // and is cut to 3 here.
    value.resize(wcsnlen(value.c_str(), value.size()));
    // An empty value counts as missing, so the next hive is still tried.
    if (!value.empty()) return value;
  }
  return {};
}

std::wstring packageProperty(const std::filesystem::path& package, const wchar_t* property) {
  // Declared before the view and the record, so it is closed after them.
  MsiHandle database;
  if (MsiOpenDatabaseW(package.c_str(), MSIDBOPEN_READONLY, database.out()) != ERROR_SUCCESS) return {};
  MsiHandle view;
  const std::wstring query = L"SELECT `Value` FROM `Property` WHERE `Property` = '" + std::wstring(property) + L"'";
  if (MsiDatabaseOpenViewW(database.get(), query.c_str(), view.out()) != ERROR_SUCCESS) return {};
  if (MsiViewExecute(view.get(), 0) != ERROR_SUCCESS) return {};
  MsiHandle record;
  if (MsiViewFetch(view.get(), record.out()) != ERROR_SUCCESS) return {};
  return readText([&](wchar_t* buffer, DWORD* length) { return MsiRecordGetStringW(record.get(), 1, buffer, length); });
}

}  // namespace installer_tests
