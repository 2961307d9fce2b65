// The sample installation of example/, copied into the current directory with its date
// placeholders set: "MM-DD-YY" becomes the run date and "PREV-DAY" the day before.
#pragma once

#include <string>

void copySampleBoard(const std::string& runDate, const std::string& previousDate);
