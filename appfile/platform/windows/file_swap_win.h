#pragma once

#include <QByteArray>

#include <string>

#include "replace_file.h"

// The all-or-nothing write of replace_file.h in Windows' own calls. Apart
// from the unit that defines ReplaceFile: <windows.h> makes that name a
// macro for ReplaceFileW. `shownName` is the file's name as the messages
// give it.
WrittenFile SwapInNewFile(const std::wstring& directory, const std::wstring& name,
                          const std::string& shownName, const QByteArray& bytes);
