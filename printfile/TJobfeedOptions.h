#pragma once

#include <string>

namespace sg {

// What Jobfeed's command line asks for. Texts are as the arguments gave them unless said otherwise.
struct TJobfeedOptions {
    std::string FileName;         // bytes 255 turned back into blanks
    std::string FileNameAsGiven;  // the argument's bytes unchanged (a real name may hold a byte 255)
    int CodePage = 852;           // the DOS code page of the file and of the printer, port and password
    int Copies = 1;
    int ControlCodeSet = 0;   // 0 as the settings say, 1 HP PCL, 2 Epson
    std::string Port;         // a port ("LPT1", "COM2", "FILE:") or a printer name
    std::string PrinterName;  // in the code page of CodePage, as given
    int PageFormat = 0;       // 0 keeps the settings
    int Bin = 0;
    int Orientation = 0;
    std::string OrientationLetter;  // "P", "L" or empty
    int PitchIndex = 0;             // 1 to 5; 0 keeps the settings
    int PcFand = 0;                 // 1 on, -1 off, 0 keeps the settings
    std::string Password;           // PDF password, in the code page of CodePage
    std::string IniFile;            // a file-system name; "" for the default settings file
    std::string SignSetting;        // -N
    bool ShowSignDialog = false;    // -Z
    int Priority = -1;              // -R: 0 normal, 1 high, 2 highest; -1 unchanged
};

}  // namespace sg
