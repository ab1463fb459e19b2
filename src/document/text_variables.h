// The rows of a text-variable file: one row per line, tab-separated fields.
// A project can name such a file so that its 3D texts are rendered once per
// row (a batch of texts).
#pragma once

#include <vector>

#include "core/grow_string.h"

using TextVariableRow = std::vector<GrowString>;

// Lines longer than this are cut there.
constexpr int kTextVariableLineLimit = 1023;

// Splits one line into its tab-separated fields, each without its leading
// blanks (codes 1, 10, 13 and 32). False for a comment line (its first
// non-blank character is '#'), which gives no row.
bool splitTabFields(const char* text, int length, TextVariableRow& row);

// Reads the rows of the file at path: blank and comment lines give none.
// A file that does not open gives no rows and no message.
std::vector<TextVariableRow> readTextVariableFile(const char* path);
