// Typed registry access over the current user's hive.
#include "base/registry.h"

#include "platform/core/errors.h"
#include "platform/services/hive.h"

namespace {

// The registry takes key paths below the root without the leading backslash.
QString subKey(const QString& key)
{
    // Only one backslash is cut: "\SOFTWARE\KESTRAN" becomes "SOFTWARE\KESTRAN", and a key without
    // one passes unchanged.
    return key.startsWith(QLatin1Char('\\')) ? key.mid(1) : key;
}

void writeValue(const QString& key, const QString& name, quint32 type, const QByteArray& data)
{
    const platform::HiveWriteResult result =
        platform::Hive::currentUser().setValue(subKey(key), name, type, data);
    if (result == platform::HiveWriteResult::Refused)
        throw platform::ERegistryException(name);
}

// Lowest byte first, the order ReadRegInteger puts together again: 258 (0x102) gives 02 01 00 00.
QByteArray dwordBytes(int value)
{
    // Unsigned, so that the shifts work on the plain bit pattern of a negative number: -1 gives
    // four FF bytes.
    const quint32 bits = static_cast<quint32>(value);
    QByteArray data(4, '\0');
    for (int i = 0; i < 4; ++i)
        data[i] = char((bits >> (8 * i)) & 0xff);
    return data;
}

}  // namespace

QString ReadRegString(const QString& key, const QString& name, const QString& defaultValue)
{
    const platform::HiveLookup found = platform::Hive::currentUser().queryValue(subKey(key), name);
    if (found.status == platform::HiveLookup::KeyNotOpened)
        return defaultValue;
    if (found.status == platform::HiveLookup::ValueMissing || found.value.data.isEmpty())
        return QString();
    if (found.value.type != platform::REG_SZ && found.value.type != platform::REG_EXPAND_SZ)
        return defaultValue;
    const QByteArray& data = found.value.data;
    const qsizetype end = data.indexOf('\0');
    return platform::hiveText(QByteArrayView(data).first(end < 0 ? data.size() : end));
}

int ReadRegInteger(const QString& key, const QString& name, int defaultValue)
{
    const platform::HiveLookup found = platform::Hive::currentUser().queryValue(subKey(key), name);
    const QByteArray& data = found.value.data;
    if (found.status != platform::HiveLookup::Found || found.value.type != platform::REG_DWORD
        || data.isEmpty() || data.size() > 4)
        return defaultValue;
    // Shorter data fills the low bytes of the 4-byte buffer, as the registry hands it over.
    quint32 bits = 0;
    // From the last byte down, so the first one ends up lowest: the two bytes 34 12 give 0x12,
    // then 0x1234.
    for (qsizetype i = data.size() - 1; i >= 0; --i)
        bits = (bits << 8) | static_cast<unsigned char>(data.at(i));
    return static_cast<int>(bits);
}

bool ReadRegBool(const QString& key, const QString& name, bool defaultValue)
{
    // The default travels as 1 or 0 and so comes back unchanged when ReadRegInteger falls back to
    // it.
    return ReadRegInteger(key, name, defaultValue ? 1 : 0) != 0;
}

void WriteRegString(const QString& key, const QString& name, const QString& value)
{
    writeValue(key, name, platform::REG_SZ, value.toUtf8() + '\0');
}

void WriteRegInteger(const QString& key, const QString& name, int value)
{
    writeValue(key, name, platform::REG_DWORD, dwordBytes(value));
}

void WriteRegBool(const QString& key, const QString& name, bool value)
{
    writeValue(key, name, platform::REG_DWORD, dwordBytes(value ? 1 : 0));
}
