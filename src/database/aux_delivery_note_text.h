#pragma once
// The text and date rules of the delivery-note import (WZ_WIDNAR): the
// Polish letters of code page 852 turned into the Mazovia capitals the
// document tables of that installation hold, the last day of a month, and
// the date an imported document gets.
#include <string>
#include <string_view>

#include "runtime/date.h"

namespace intra {

// Each of ĄĆĘŁŃÓŚŻŹ, capital or small, as code page 852 codes it, becomes
// the Mazovia capital (8F 95 90 9C A5 A3 98 A1 A0 in that order); every
// other byte stays. Each byte is converted once, so a result byte is never
// taken for a code page 852 letter.
std::string LAT_MAZ(std::string_view text);

// ASCII capitals, then LAT_MAZ: the form imported names are stored in.
std::string import_text(std::string_view text);

// The number of days of a month; `year` with four digits. February has 29
// days in the leap years of the calendar (every fourth year here, 1900 and
// 2100 excepted, which the plain every-fourth rule would give a day that
// does not exist).
int K_MIES_FK(int month, int year);

// The date of an imported document: today when today's month and year are
// those of the month directory `hh` ("YY\MM"); otherwise that month's last
// day when today is on or after its first day, else its first day. Years
// beginning with 9 belong to the 1900s.
Date delivery_note_date(Date today, std::string_view hh);

}  // namespace intra
