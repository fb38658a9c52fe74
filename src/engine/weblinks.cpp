#include "engine/weblinks.h"

#include "engine/debuglog.h"
#include "platform/system.h"
#include "platform/window.h"

#include <cstdio>
#include <cstring>

namespace {

// kMakerNotice and kMaker.notice both point at this one text.
constexpr char kNoticeText[] = "(c) 2019-2026 Brelomatics";
constexpr char kHomePage[] = "https://www.brelomatics.com/valkoren/";

}  // namespace

const char* const kMakerNotice = kNoticeText;

// Entries must stay in WebLinkEntry order, since WebLinkAddress indexes links by that enum. Each
// normalised field has to equal what NormaliseAddress makes of its address, or MapWebLink never
// matches it. Only entries flagged true give a data-folder path as their copy; every other copy is
// opened as it stands.
const MakerRecord kMaker = {
    "brelomatics.com",
    kNoticeText,
    kHomePage,
    {
        {"https://www.brelomatics.com/", "brelomatics.com", kHomePage, false},
        {"https://www.brelomatics.com/valkoren/faq.html", "brelomatics.com/valkoren/faq.html", "web/faq.html", true},
        {"https://www.brelomatics.com/valkoren/manual.html", "brelomatics.com/valkoren/manual.html", "web/manual.html",
         true},
        {"https://www.brelomatics.com/valkoren/help.html", "brelomatics.com/valkoren/help.html", "web/help.html", true},
        {"https://www.brelomatics.com/valkoren/halloffame.html", "brelomatics.com/valkoren/halloffame.html", kHomePage,
         false},
        {"https://www.brelomatics.com/valkoren/news.html", "brelomatics.com/valkoren/news.html", kHomePage, false},
        {"https://www.brelomatics.com/credits/music.html", "brelomatics.com/credits/music.html", kHomePage, false},
        {"https://www.brelomatics.com/credits/musician.html", "brelomatics.com/credits/musician.html", kHomePage,
         false},
        {"https://www.brelomatics.com/credits/electronics.html", "brelomatics.com/credits/electronics.html", kHomePage,
         false},
        {"https://www.libsdl.org/", "libsdl.org", "https://www.libsdl.org/", false},
        {"https://www.brelomatics.com/credits/kjell.html", "brelomatics.com/credits/kjell.html", kHomePage, false},
        {"https://www.brelomatics.com/credits/marit.html", "brelomatics.com/credits/marit.html", kHomePage, false},
        {"https://www.brelomatics.com/credits/einar.html", "brelomatics.com/credits/einar.html", kHomePage, false},
        {"https://www.brelomatics.com/credits/liv.html", "brelomatics.com/credits/liv.html", kHomePage, false},
        {"mailto:kjell@brelomatics.com", "mailto:kjell@brelomatics.com", "mailto:kjell@brelomatics.com", false},
        {"mailto:marit@brelomatics.com", "mailto:marit@brelomatics.com", "mailto:marit@brelomatics.com", false},
        {"mailto:einar@brelomatics.com", "mailto:einar@brelomatics.com", "mailto:einar@brelomatics.com", false},
        {"mailto:liv@brelomatics.com", "mailto:liv@brelomatics.com", "mailto:liv@brelomatics.com", false},
        {"mailto:roar@brelomatics.com", "mailto:roar@brelomatics.com", "mailto:roar@brelomatics.com", false},
        {"mailto:sigrid@brelomatics.com", "mailto:sigrid@brelomatics.com", "mailto:sigrid@brelomatics.com", false},
    },
};

namespace {

// The only buffer ShippedPageAddress writes; each mapping of a shipped page overwrites the last
// one.
char s_mappedAddress[2048];

// Only the text side is lower-cased, so the prefix must be given in lower case. A text shorter
// than the prefix fails at its terminator, because '\0' matches no prefix character.
bool StartsWithNoCase(const char* text, const char* prefix)
{
    for (; *prefix; ++text, ++prefix) {
        char c = *text;
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != *prefix) {
            return false;
        }
    }
    return true;
}

// Scheme, "www." and case do not tell two pages apart, nor does a query or
// a trailing slash.
void NormaliseAddress(const char* address, char* out, size_t outSize)
{
    if (StartsWithNoCase(address, "http://")) {
        address += 7;
    } else if (StartsWithNoCase(address, "https://")) {
        address += 8;
    }
    if (StartsWithNoCase(address, "www.")) {
        address += 4;
    }
    size_t n = 0;
    // Copying stops at the terminator, at a '?', after 255 characters, or one byte short of
    // outSize, so out always has room for the terminator written below.
    for (; address[n] != '\0' && address[n] != '?' && n < 255 && n + 1 < outSize; ++n) {
        const char c = address[n];
        out[n] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    // Every trailing slash goes, so "a//" and "a" compare equal; an address made only of slashes
    // becomes empty.
    while (n > 0 && out[n - 1] == '/') {
        --n;
    }
    out[n] = '\0';
}

// The domain itself, not merely a name that begins with it.
bool OnMakersDomain(const char* normalised)
{
    // The domain is first matched as a prefix, then the character after it is checked. Example:
    // with domain "d.com", "d.com/x" and "d.com:80" pass, while "d.com.example" fails.
    const size_t len = std::strlen(kMaker.domain);
    if (std::strncmp(normalised, kMaker.domain, len) != 0) {
        return false;
    }
    const char next = normalised[len];
    return next == '\0' || next == '/' || next == ':';
}

// A file address of a page in the data folder, with every byte that is not
// plain in a path percent-encoded. The game's home page when the page is
// missing, so the link still leads somewhere.
const char* ShippedPageAddress(const char* relative)
{
    // The existence check comes before any encoding, so a missing file never touches
    // s_mappedAddress.
    const char* path = SysDataFolderPath(relative);
    if (!SysPathExists(path)) {
        return kMaker.gameHomePage;
    }
    static const char kHex[] = "0123456789ABCDEF";
    size_t n = std::snprintf(s_mappedAddress, sizeof s_mappedAddress, "file://");
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(path); *p; ++p) {
        const unsigned char c = *p;
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                           c == '-' || c == '_' || c == '.' || c == '~';
        // One byte can need three output bytes plus the terminator, so n + 4 is checked before
        // each write. A path too long for the buffer falls back to the home page instead of giving
        // a cut address. Example: a blank (byte 0x20) is written as "%20" from its high and low
        // nibble.
        if (n + 4 >= sizeof s_mappedAddress) {
            return kMaker.gameHomePage;
        }
        if (plain) {
            s_mappedAddress[n++] = static_cast<char>(c);
        } else {
            s_mappedAddress[n++] = '%';
            s_mappedAddress[n++] = kHex[c >> 4];
            s_mappedAddress[n++] = kHex[c & 15];
        }
    }
    s_mappedAddress[n] = '\0';
    return s_mappedAddress;
}

// What opens in place of link: a shipped page is mapped to its file address, and any other copy is
// returned as it is.
const char* CopyOf(const WebLinkRecord& link)
{
    return link.copyInDataFolder ? ShippedPageAddress(link.copy) : link.copy;
}

}  // namespace

// An out-of-range entry gives the home page instead of reading past the table.
const char* WebLinkAddress(int entry)
{
    if (entry < 0 || entry >= kWebLinkCount) {
        return kMaker.gameHomePage;
    }
    return kMaker.links[entry].address;
}

// A null address maps to an empty string. The 256-byte buffer matches the 255-character cap in
// NormaliseAddress.
const char* MapWebLink(const char* address)
{
    if (!address) {
        return "";
    }
    char normalised[256];
    NormaliseAddress(address, normalised, sizeof normalised);
    // Exact table matches are tried before the domain test, so a known page's own copy wins over
    // the home page.
    for (const WebLinkRecord& link : kMaker.links) {
        if (std::strcmp(normalised, link.normalised) == 0) {
            return CopyOf(link);
        }
    }
    if (OnMakersDomain(normalised)) {
        return CopyOf(kMaker.links[WEBLINK_HOME]);
    }
    // Neither known nor on the domain: the caller's own pointer is returned unchanged.
    return address;
}

bool OpenWebLink(const char* address)
{
    if (!address) {
        return false;
    }
    // Forgetting the pressed window control, closing the windows and writing
    // the hiscores before the browser takes over belong with the window
    // toolkit and the hiscore store.
    const char* mapped = MapWebLink(address);
    // On failure the log line names the browser program, the mapped address and the system's last
    // failure text, and the window is not minimised.
    if (!SysOpenURL(mapped)) {
        // Nothing took the player away: the game stays in view.
        WriteDebugLogF("ERROR: Could not start the web browser (%s) for %s: %s\n", SysWebBrowserProgram(), mapped,
                       SysLastFailure());
        return false;
    }
    SysMinimizeWindow();
    return true;
}
