// Fuzzes the hive's text form: whatever parses comes back with the same keys and values once written and read again.
#include "platform/services/hive.h"

#include <cstdint>
#include <cstdlib>

namespace {

bool sameHive(const platform::HiveData& a, const platform::HiveData& b)
{
    if (a.keys.size() != b.keys.size())
        return false;
    for (qsizetype k = 0; k < a.keys.size(); ++k) {
        const platform::RegKey& x = a.keys[k];
        const platform::RegKey& y = b.keys[k];
        if (x.path != y.path || x.values.size() != y.values.size())
            return false;
        for (qsizetype v = 0; v < x.values.size(); ++v) {
            const platform::RegValue& p = x.values[v];
            const platform::RegValue& q = y.values[v];
            if (p.name != q.name || p.type != q.type || p.data != q.data)
                return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    platform::HiveData hive;
    if (!platform::parseHive(text, hive)) {
        // A refused text leaves nothing behind.
        if (!hive.keys.isEmpty())
            std::abort();
        return 0;
    }
    const QByteArray written = platform::formatHive(hive);
    platform::HiveData again;
    if (!platform::parseHive(written, again) || !sameHive(hive, again))
        std::abort();
    // The written form is settled: writing what was read back changes no byte.
    if (platform::formatHive(again) != written)
        std::abort();
    return 0;
}
