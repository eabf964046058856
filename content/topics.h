#pragma once
#include <QRectF>
#include <QString>

#include <vector>

// One tab of a topic screen: caption, key and the listing it shows.
struct TopicPage {
    const char *caption;
    const char *key;
    const char *listing; // file below content/listings
};

struct Topic {
    int screen;         // 1 for frm1 .. 6 for frm6
    QRectF page0;       // page 0's rectangle, twips
    std::vector<TopicPage> pages;
};

const std::vector<Topic> &topics();

// The listing text exactly as stored (CR LF line breaks); empty if the
// listing is missing.
QString listingText(const char *listing);
