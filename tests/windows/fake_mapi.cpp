// A stand-in mail program for Simple MAPI, registered in the test's Wine
// prefix as the default mail client: it writes what it was handed (flags,
// subject, recipients, attachments, one per line) to the file named by
// FAKE_MAPI_RECORD and answers FAKE_MAPI_ANSWER (0, success, unless set).
#include <windows.h>

#include <mapi.h>

#include "mapi_structs_win.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string Utf8(const wchar_t* text)
{
    if (text == nullptr)
        return "(none)";
    // With -1 as the length, the size returned counts the terminating null. "abc" gives 4, so the
    // string gets 3 characters and the second call writes its null onto the string's own
    // terminator.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size - 1 : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}

// The bytes pass through in whatever code page the caller used, with no conversion to UTF-8.
std::string Ansi(const char* text)
{
    return text == nullptr ? "(none)" : text;
}

// The variable is read at each call. Text that is not a number parses as 0, which is also the
// success code.
ULONG Answer()
{
    const char* answer = std::getenv("FAKE_MAPI_ANSWER");
    return answer != nullptr ? ULONG(std::strtoul(answer, nullptr, 10)) : SUCCESS_SUCCESS;
}

// Appending lets several calls gather in one file, and binary mode keeps line ends as a bare \n.
// The caller closes the handle; null means the variable is unset or the file could not be opened.
FILE* Record()
{
    const char* path = std::getenv("FAKE_MAPI_RECORD");
    return path != nullptr ? std::fopen(path, "ab") : nullptr;
}

} // namespace

// Writes one call, flags and subject line, then a line for each recipient and file. The entry
// point's name comes first, so a test can tell the wide call from the ANSI one. The arrays are
// touched only as far as their counts go, so a count of 0 needs no array.
extern "C" __declspec(dllexport) ULONG WINAPI
    MAPISendMailW(LHANDLE, ULONG_PTR, MapiMessageW* message, FLAGS flags, ULONG)
{
    if (FILE* record = Record()) {
        std::fprintf(record, "call MAPISendMailW\nflags %lu\nsubject %s\n", flags,
                     Utf8(message->lpszSubject).c_str());
        for (ULONG i = 0; i < message->nRecipCount; ++i)
            std::fprintf(record, "to %lu %s %s\n", message->lpRecips[i].ulRecipClass,
                         Utf8(message->lpRecips[i].lpszName).c_str(),
                         Utf8(message->lpRecips[i].lpszAddress).c_str());
        for (ULONG i = 0; i < message->nFileCount; ++i)
            std::fprintf(record, "file %s %s\n", Utf8(message->lpFiles[i].lpszPathName).c_str(),
                         Utf8(message->lpFiles[i].lpszFileName).c_str());
        std::fclose(record);
    }
    // The answer does not depend on whether anything was recorded.
    return Answer();
}

// Keeps the same line layout as the wide version, so both records can be read alike; a change to
// one format has to be made in the other too.
extern "C" __declspec(dllexport) ULONG WINAPI
    MAPISendMail(LHANDLE, ULONG_PTR, lpMapiMessage message, FLAGS flags, ULONG)
{
    if (FILE* record = Record()) {
        std::fprintf(record, "call MAPISendMail\nflags %lu\nsubject %s\n", flags,
                     Ansi(message->lpszSubject).c_str());
        for (ULONG i = 0; i < message->nRecipCount; ++i)
            std::fprintf(record, "to %lu %s %s\n", message->lpRecips[i].ulRecipClass,
                         Ansi(message->lpRecips[i].lpszName).c_str(),
                         Ansi(message->lpRecips[i].lpszAddress).c_str());
        for (ULONG i = 0; i < message->nFileCount; ++i)
            std::fprintf(record, "file %s %s\n", Ansi(message->lpFiles[i].lpszPathName).c_str(),
                         Ansi(message->lpFiles[i].lpszFileName).c_str());
        std::fclose(record);
    }
    return Answer();
}
