#pragma once

#include <string>

// Opens the file's folder in Explorer with the file selected
// (SHOpenFolderAndSelectItems), so that it can be dragged into a mail; false
// when the shell cannot.
bool ShowInExplorer(const std::wstring& file);
