/*
 * Lists the six topic screens. Each Topic pairs a screen number and its page 0 rectangle with the
 * tabs it shows, and each tab names the listing file that listingText loads. The topic table and
 * the layout shared by every page are function-local statics, built once on the first call and
 * returned by reference.
 */
#include "topics.h"

#include "shell/fatal.h"

const std::vector<Topic> &topics()
{
    // Screens come in order 1 to 6, and only screen 1 puts page 0 at top 510 instead of 540. Keys
    // only need to differ within one screen, so they repeat across screens; Integers 7 uses f1
    // after w1 to w6.
    static const std::vector<Topic> all = {
        {1, {240, 510, 5535, 4605},
         {{"While 1", "w1", "iterations/while1.cpp"},
          {"While 2", "w2", "iterations/while2.cpp"},
          {"While 3", "w3", "iterations/while3.cpp"},
          {"While 4", "w4", "iterations/while4.cpp"},
          {"While 5", "w5", "iterations/while5.cpp"},
          {"While 6", "w6", "iterations/while6.cpp"},
          {"For 1", "f1", "iterations/for1.cpp"},
          {"For 2", "f2", "iterations/for2.cpp"}}},
        {2, {240, 540, 5535, 4605},
         {{"Strings 1", "w1", "strings/strings1.cpp"},
          {"Strings 2", "w2", "strings/strings2.cpp"},
          {"Strings 3", "w3", "strings/strings3.cpp"},
          {"Strings 4", "w4", "strings/strings4.cpp"},
          {"Strings 5", "w5", "strings/strings5.cpp"},
          {"Strings 6", "w6", "strings/strings6.cpp"},
          {"Strings 7", "w7", "strings/strings7.cpp"}}},
        {3, {240, 540, 5535, 4605},
         {{"Integers 1", "w1", "integers/integers1.cpp"},
          {"Integers 2", "w2", "integers/integers2.cpp"},
          {"Integers 3", "w3", "integers/integers3.cpp"},
          {"Integers 4", "w4", "integers/integers4.cpp"},
          {"Integers 5", "w5", "integers/integers5.cpp"},
          {"Integers 6", "w6", "integers/integers6.cpp"},
          {"Integers 7", "f1", "integers/integers7.cpp"}}},
        {4, {240, 540, 5535, 4605},
         {{"Arrays 1", "w1", "arrays/arrays1.cpp"},
          {"Arrays 2", "w2", "arrays/arrays2.cpp"},
          {"Arrays 3", "w3", "arrays/arrays3.cpp"},
          {"Arrays 4", "w4", "arrays/arrays4.cpp"}}},
        {5, {240, 540, 5535, 4605},
         {{"If...Else 1", "w1", "conditions/ifelse1.cpp"},
          {"If...Else 2", "w2", "conditions/ifelse2.cpp"},
          {"If...Else 3", "w3", "conditions/ifelse3.cpp"},
          {"If...Else 4", "w4", "conditions/ifelse4.cpp"},
          {"Switch Case", "w5", "conditions/switchcase.cpp"}}},
        {6, {240, 540, 5535, 4605},
         {{"Files 1", "w1", "misc/files1.cpp"},
          {"Functions", "w2", "misc/functions.cpp"},
          {"Bubble Sort", "w3", "misc/bubblesort.cpp"},
          {"Selection Sort", "w4", "misc/selectionsort.cpp"},
          {"Files 2", "w5", "misc/files2.cpp"},
          {"Structures", "w6", "misc/structures.cpp"}}},
    };
    return all;
}

const TopicLayout &topicLayout()
{
    // In field order: the stagger is 360. The listing box starts at 0,120 and is 5535 by 4245, so
    // it ends at 120 + 4245 = 4365. The back label sits at 0,4380, just below the box.
    static const TopicLayout layout = {360, {0, 120, 5535, 4245}, {0, 4380}};
    return layout;
}

QString listingText(const char *listing)
{
    // The resource path is ":/listings/" plus the relative name, so "strings/strings3.cpp" becomes
    // ":/listings/strings/strings3.cpp". Latin-1 keeps one character per byte, so CR LF stays.
    return QString::fromLatin1(fatal::resource(QStringLiteral(":/listings/") + QString::fromLatin1(listing)));
}
