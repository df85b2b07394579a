#pragma once
// The wide Simple MAPI structures (Windows 8 and later); MinGW's headers declare only the 8-bit ones,
// whose layout they share. Used by the crash report's mail and by the tests' stand-in mail client.
#include <windows.h>
#include <mapi.h>

#include <cstddef>

namespace crash::win32 {

struct MapiRecipDescW {
    ULONG ulReserved;
    ULONG ulRecipClass;
    PWSTR lpszName;
    PWSTR lpszAddress;
    ULONG ulEIDSize;
    LPVOID lpEntryID;
};
struct MapiFileDescW {
    ULONG ulReserved;
    ULONG flFlags;
    ULONG nPosition;
    PWSTR lpszPathName;
    PWSTR lpszFileName;
    LPVOID lpFileType;
};
struct MapiMessageW {
    ULONG ulReserved;
    PWSTR lpszSubject;
    PWSTR lpszNoteText;
    PWSTR lpszMessageType;
    PWSTR lpszDateReceived;
    PWSTR lpszConversationID;
    FLAGS flFlags;
    MapiRecipDescW* lpOriginator;
    ULONG nRecipCount;
    MapiRecipDescW* lpRecips;
    ULONG nFileCount;
    MapiFileDescW* lpFiles;
};
static_assert(sizeof(MapiRecipDescW) == sizeof(MapiRecipDesc));
static_assert(sizeof(MapiFileDescW) == sizeof(MapiFileDesc));
static_assert(sizeof(MapiMessageW) == sizeof(MapiMessage));
static_assert(offsetof(MapiMessageW, lpFiles) == offsetof(MapiMessage, lpFiles));

using MapiSendMailWFn = ULONG(PASCAL*)(LHANDLE, ULONG_PTR, MapiMessageW*, FLAGS, ULONG);

}  // namespace crash::win32
