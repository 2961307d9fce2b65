// The exact bytes of the NOVLST.CFG a first run creates, for tests that check it whole.
#pragma once

#include <string>

inline const std::string kSettingsRule = " " + std::string(76, '-');
inline const std::string kCreatedSettingsFile =
    "C:\\PCB\\PCBOARD.DAT\r\n"
    "@X08\r\n"
    "@X0F\r\n"
    "@X08\r\n"
    "@X07\r\n"
    "5\r\n" +
    kSettingsRule + "\r\n" +
    " Line 1: The path AND file name of PCBOARD.DAT\r\n"
    " Line 2: Color of the files in the bulletin\r\n"
    " Line 3: Color of the COLORNUKE files.. nuked\r\n"
    " Line 4: Color 1  (border/header/footer/text)\r\n"
    " Line 5: Color 2  (stats/t4f)\r\n"
    " Line 6: The heigth of the header to your ul dir\r\n" +
    kSettingsRule + "\r\n" + " Only lines 1 to 6 are read; edit them, the rest is help text.\r\n" +
    kSettingsRule + "\r\n";
