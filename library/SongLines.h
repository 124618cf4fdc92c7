#pragma once
// Song rows and song lines: a song is twelve text fields; as text it is the fields in order, each
// followed by its separator word, with no quoting ("Abc endart Def endalb ... endfln ").
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/SongRow.h"

inline constexpr std::array<std::string_view, kSongFieldCount> kSongSeparators = {
    " endart ", " endalb ", " endtit ", " endyer ", " endgen ", " endtrk ",
    " endbit ", " enddur ", " endsmr ", " endchm ", " endPth ", " endfln ",
};

// The song line of fields 0 to 11 (a row's spare column is ignored). CR, LF, NUL and the
// character 26 would break the line or end the file for readers: each becomes a blank.
std::string JoinSongFields(std::span<const std::string> fields);
std::string JoinSongFields(const TSongRow& row);
// The same, written into line (its old text is replaced, its buffer kept).
void JoinSongFieldsInto(std::string& line, const TSongRow& row);

// Completes scanned fields in place: an empty artist becomes "Unknown", album "Unsorted", title
// the path; a year with any character but a digit is cleared; an empty track, bit rate, duration
// or file size becomes "0".
void NormalizeSongRecord(std::span<std::string> fields);

// Splits a line by the words, one field per word: field k is the text before the first
// occurrence of word k in what is left; a missing word gives an empty field and cuts 7
// characters off the front of what is left. Fields without a word of their own stay empty.
void SplitSongLineInto(std::string_view line, std::span<const std::string_view> words,
                       std::span<std::string> fields);
// The same as views into line.
void SplitSongLineViews(std::string_view line, std::span<const std::string_view> words,
                        std::span<std::string_view> fields);
std::vector<std::string> SplitSongLine(std::string_view line, std::span<const std::string_view> words,
                                       size_t n);

// Whether a line holds any field, that is one of the words: a line without any splits into
// nothing but empty fields, and no reader makes a row of it.
bool HoldsField(std::string_view line, std::span<const std::string_view> words);
// The same with the twelve song words.
bool HoldsSongField(std::string_view line);

// The row of a song line: its twelve fields as SplitSongLine gives them, the spare empty.
TSongRow SplitSongRow(std::string_view line);
// What the song readers make of a line: its row, or none when it holds no field.
std::optional<TSongRow> SongRowOf(std::string_view line);
// SongRowOf of each line into rows, entry i for line i; a long text is split over a few threads.
void SongRowsOf(std::span<const std::string_view> lines, std::vector<std::optional<TSongRow>>& rows);

// Stores values into columns 0..n-1 of an existing row; other columns and rows are not touched.
// A row outside the table, or more values than columns, changes nothing.
void SetSongRow(masTag& table, size_t row, std::span<const std::string> values);

// The artist of a song line: the text before its first " endart " (empty when it has none).
std::string_view SongArtist(std::string_view line);
