// The directory search by file control block, over the names that the
// system layer lists: every name that the block matches, in byte order, one
// per call, written into the transfer area as a 32-byte record.
#include <algorithm>
#include <cstring>

#include "platform/platform.h"

namespace {

unsigned char* transfer_area = nullptr;
std::vector<ShortName> matches;
size_t next_match = 0;

constexpr size_t short_name_size = sizeof(ShortName::bytes);

bool fcb_matches(const unsigned char* fcb, const ShortName& name)
{
    for (size_t i = 0; i < short_name_size; ++i) {
        unsigned char wanted = fcb[fcb_name + i];
        if (wanted != '?' && wanted != name.bytes[i])
            return false;
    }
    return true;
}

bool name_less(const ShortName& a, const ShortName& b)
{
    return std::memcmp(a.bytes, b.bytes, short_name_size) < 0;
}

int present_next()
{
    if (transfer_area == nullptr || next_match >= matches.size())
        return search_none;
    unsigned char* record = transfer_area;
    std::memset(record, 0, search_record_size);
    std::memcpy(record + fcb_name, matches[next_match].bytes, short_name_size);
    ++next_match;
    return 0;
}

} // namespace

void set_transfer_area(unsigned char* area)
{
    transfer_area = area;
}

int search_first(const unsigned char* fcb, const std::string& directory)
{
    std::vector<ShortName> names;
    list_short_names(fcb[fcb_drive], directory, names);
    matches.clear();
    next_match = 0;
    for (const ShortName& name : names)
        if (fcb_matches(fcb, name))
            matches.push_back(name);
    std::sort(matches.begin(), matches.end(), name_less);
    return present_next();
}

int search_next(const unsigned char*)
{
    return present_next();
}
