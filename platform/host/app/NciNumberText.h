#pragma once
// The numbers of the NCI text: a double as std::to_chars writes it in general form at precision 10 (printf's
// %.10g), character for character, made without to_chars for the usual coordinates and feeds.

// Writes the number from `to` (room for 32 characters) and answers the end.
char* NciNumberText(char* to, double value);
