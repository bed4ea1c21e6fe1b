// File and path helpers: the backup rename, file attributes, forced deletion, file size, path parts
// the trimming of names and entries, and the number parser of the go-to-line command.
//
// On this platform "/" is the only folder separator (there are no drive letters), a file is
// read-only when its owner-write bit is clear, and only regular files, or links to them, count
// as files. Nothing here shows a message or raises: every failure becomes a result.
#pragma once

#include <QString>
#include <cstdint>

// The name the previous version of FileName gets: the extension replaced by ".~" and its first
// two characters, or ".~" appended when there is no extension. Brief.txt gives Brief.~tx.
QString BackupFileName(const QString& FileName);

// Turns an existing file into its backup before a save writes the file anew: an older backup of
// that name goes first, whatever its permissions. Every failure is ignored and the file then
// stays where it was. A file whose backup name is its own name is left alone.
void MakeBackupFile(const QString& FileName);

// True when the name exists (a file or folder) and its owner-write bit is clear.
bool IsReadOnlyFile(const QString& FileName);

// Makes the file writable for its owner again and deletes it; true when it was deleted.
// A folder or a missing name gives false.
bool DeleteFileForced(const QString& FileName);

// Size in bytes of the regular file of that name; when there is none, of the first regular file
// that matches the name, which may hold the wildcards "*" and "?" in its last part. The low 32
// bits taken as a signed value. -1 when nothing matches.
std::int32_t GetFileSizeOf(const QString& FileName);

// Splits a path into its folder (with the final "/"), the base name and the extension (with its
// dot). Each part is empty when the path has none.
void SplitFileName(const QString& FileName, QString& Dir, QString& Base, QString& Ext);

// The text with blanks and control characters (every character up to 32) taken from both ends.
QString TrimBlanksAndControls(const QString& Text);

// Reads a whole decimal number: blanks and control characters around it are ignored; a sign is
// allowed. True when it reads and lies in -2147483647..2147483647. An empty text gives false and
// leaves Value alone; any other refused text gives false and Value 0.
bool ParseInteger(const QString& Text, std::int32_t& Value);
