#pragma once
// Identification record every collector carries about the machine and program that gathered it.
#include <cstdint>
#include <string>

namespace inventory {

struct TStorageInfoRecord {
    std::uint32_t SIFVersion = 0;
    std::uint32_t SIFFormat = 0;
    std::string Machine;
    std::string Title;
    std::string Copyright;
    std::string Application;
    std::string OSName;
    std::string OSVersion;
    double Timestamp = 0.0;  // days since 1899-12-30; 0 = none
    std::string Security;
    std::string LoggedUser;
    std::string LoggedUserSID;
    std::string Account;
    std::string Session;
    std::uint32_t SessionID = 0;
    std::string Comment;
    std::string IP;
    std::string FileName;
    std::string MD5;
    std::string CSVersion;
    std::string CSName;
    std::uint32_t EXEBits = 0;
};

}  // namespace inventory
