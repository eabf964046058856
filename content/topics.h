#pragma once
#include <QPointF>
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

// Where things sit on every topic page (twips). Stored pages lie
// `pageStagger` below each other; loading stacks them all on page 0.
struct TopicLayout {
    double pageStagger;
    QRectF listing; // the page's text box
    QPointF back;   // its "<< Back" label
};
const TopicLayout &topicLayout();

// The listing text exactly as stored (CR LF line breaks). A listing missing
// from the resources stops the program.
QString listingText(const char *listing);
