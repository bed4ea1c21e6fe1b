// Typed reads with defaults and writes of single values under HKEY_CURRENT_USER.
//
// Key paths begin with a backslash ("\SOFTWARE\KESTRAN\TARNEX"). Every call opens its key with
// full access and closes it again; nothing is kept between calls. Texts are stored as their
// UTF-8 bytes (REG_SZ with a terminating zero byte), integers and Booleans as REG_DWORD.
#pragma once

#include <QString>

// Default when the key cannot be opened or the value is of another kind; the empty text when
// the key exists but lacks the value or the value holds no data.
QString ReadRegString(const QString& key, const QString& name, const QString& defaultValue);
// Default unless the value is a REG_DWORD of 1 to 4 bytes.
int ReadRegInteger(const QString& key, const QString& name, int defaultValue);
// As ReadRegInteger; every value other than 0 reads as true.
bool ReadRegBool(const QString& key, const QString& name, bool defaultValue);

// The writes create the key with every key above it. When the key can neither be opened nor
// created nothing is written and nothing is reported; a value the store refuses raises
// platform::ERegistryException with the value's name.
void WriteRegString(const QString& key, const QString& name, const QString& value);
void WriteRegInteger(const QString& key, const QString& name, int value);
// Stores 1 or 0, never another number.
void WriteRegBool(const QString& key, const QString& name, bool value);
