// The game's own web addresses, the maker's domain and notice, and opening
// web pages from the menus. Old addresses of the maker's pages are mapped to
// copies that still open: the help, FAQ and manual to the pages shipped in
// the data folder, the others to the game's home page.
#pragma once

enum WebLinkEntry : int {
    WEBLINK_HOME = 0,           // the maker's home page
    WEBLINK_FAQ = 1,            // the maker's FAQ page
    WEBLINK_MANUAL = 2,         // the maker's manual
    WEBLINK_HELP = 3,           // the maker's help page
    WEBLINK_HALL_OF_FAME = 4,   // the online hall of fame
    WEBLINK_NEWS = 5,           // the game-news page
    WEBLINK_MUSIC_COMPANY = 6,  // the credited music company
    WEBLINK_MUSICIAN = 7,       // the credited musician
    WEBLINK_ELECTRONICS = 8,    // the credited electronics company
    WEBLINK_LIBRARY = 9,        // the multimedia library the game is built on
    // The about page's person cards: web pages and mail addresses.
    WEBLINK_CODER_PAGE = 10,
    WEBLINK_DESIGNER_PAGE = 11,
    WEBLINK_IDEAS_PAGE = 12,
    WEBLINK_TESTER_PAGE = 13,
    WEBLINK_CODER_MAIL = 14,
    WEBLINK_DESIGNER_MAIL = 15,
    WEBLINK_IDEAS_MAIL = 16,
    WEBLINK_TESTER_MAIL = 17,
    WEBLINK_SECOND_TESTER_MAIL = 18,
    WEBLINK_THIRD_TESTER_MAIL = 19,
};
constexpr int kWebLinkCount = 20;

struct WebLinkRecord {
    const char* address;     // as the menus and about pages pass it
    const char* normalised;  // no scheme, no "www.", lower case, no query, no trailing '/'
    const char* copy;        // what opens instead: a web address, or a path in the data folder
    bool copyInDataFolder;
};

struct MakerRecord {
    const char* domain;
    const char* notice;  // the program's version line and error boxes carry it
    const char* gameHomePage;
    WebLinkRecord links[kWebLinkCount];
};

extern const MakerRecord kMaker;
extern const char* const kMakerNotice;

// The address of a table entry (an unknown entry gives the game's home page).
const char* WebLinkAddress(int entry);
// The address to open for the given one: the copy of a known page, the game's
// home page for any other page of the maker's domain, else the address
// itself. A shipped page is returned as a file address in a static buffer
// that the next call overwrites.
const char* MapWebLink(const char* address);
// Opens the mapped address in the default browser and minimises the window.
// Without a browser to take it: one debug-log line naming the page and the
// reason, the window stays, and false.
bool OpenWebLink(const char* address);
