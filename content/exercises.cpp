/*
 * Supplies the static content of the error-finding screens: the menu's entries and back label,
 * five exercise pages, three practice pages and the layouts they share. Each exercise page holds a
 * faulty listing with its answer lines. Each practice page pairs code segments with corrected
 * versions. Every table is built once in a function-local static and returned by reference. The
 * exercise captions also serve as the keys checks::casesFor uses, and practiceHeadings and
 * practiceRules combine a page's own object names with the shared practice layout.
 */
#include "exercises.h"

#include "common.h"
#include "shell/syscolors.h"

// Listings and segments are stored one source line per text line, with the
// tab characters of their indentation and CR LF written out, so that every
// byte the learner sees is visible here.

namespace exercises {

// These captions are shared by every exercise or practice page rather than stored per page.
const char *const kAnswerButtonCaption = "Click to View Answer!";
const char *const kAnswerTitle = "Answer";
const char *const kPracticeHint = "Click on code to reveal answer!";
// practiceHeadings passes these two as the left and right heading captions. heading converts them
// with fromLatin1, so they must stay within Latin-1.
const char *const kSegmentHeading = "{ Code Segment }";
const char *const kAnswerHeading = "{ Answer }";

// ------------------------------------------------------------ menu

namespace {
// Returns a fresh look on each call. Both menu labels use it, so changing it restyles them
// together.
ui::LabelLook menuEntryLook()
{
    ui::LabelLook look;
    look.pointSize = 9.75;
    look.bold = true;
    look.systemColour = syscolor::HighlightText;
    look.centred = true;
    return look;
}
} // namespace

const std::vector<MenuEntry> &menuEntries()
{
    // Each entry pairs a label with the rule under it. The first label spans y 1740 to 1740 + 255
    // = 1995, and its rule sits at y 2040, 45 below. The second label ends at 2835, with its rule
    // at 2880.
    static const std::vector<MenuEntry> entries = {
        {{"Label8", -1, {1560, 1740, 2715, 255}, "{ Practice Finding Errors }", menuEntryLook()},
         {"Line3", {1883, 2040, 3883, 2040}, syscolor::InactiveCaption, {}}},
        {{"Label1", -1, {1560, 2580, 2715, 255}, "{ Spot the Error! }", menuEntryLook()},
         {"Line1", {1890, 2880, 3890, 2880}, syscolor::InactiveCaption, {}}},
    };
    return entries;
}

// Member 5 of the lblExit group, drawn transparent since it lies on the menu screen's picture.
ui::LabelItem menuBack() { return backLabel(5, {240, 4920}, true); }

// ------------------------------------------------------------ exercises

namespace {

// An endless outer loop: n never changes.
const char *const kListing1 =
    "#include<iostream>\r\n"
    "#include<string>\r\n"
    "\r\n"
    "using namespace std;\r\n"
    "\r\n"
    "void main()\r\n"
    "{\r\n"
    "\tstring name;\r\n"
    "\tint age;\r\n"
    "\tint myage=0;\r\n"
    "\tint n=-10;\r\n"
    "\r\n"
    "\tcout << \"Please enter your name\" << endl;\r\n"
    "\tcin >> name;\r\n"
    "\r\n"
    "\tcout << \"Please enter your age\" << endl;\r\n"
    "\tcin >> age;\r\n"
    "\r\n"
    "\tcout << \"Now try to guess my age\" << endl;\r\n"
    "\r\n"
    "\twhile (n<0)\r\n"
    "\t{\r\n"
    "\t\twhile (myage!=16)\r\n"
    "\t\t{\r\n"
    "\t\tcout << \"Enter your guess\" << endl;\r\n"
    "\t\tcin >> myage;\r\n"
    "\t\t}\r\n"
    "\t}\r\n"
    "}\r\n";

// Statements outside any function.
const char *const kListing2 =
    "#include<iostream>\r\n"
    "using namespace std;\r\n"
    "int model;\r\n"
    "int year;\r\n"
    "\r\n"
    "\tcout << endl;\r\n"
    "\r\n"
    "\tcout << \"Please enter your car's model number\" << endl;\r\n"
    "\tcin >> model;\r\n"
    "\r\n"
    "\tcout << \"When did you buy your car? \" << endl;\r\n"
    "\tcin >> year;\r\n"
    "\r\n"
    "\tif (model==year)\r\n"
    "\t\tcout << \"Your car is an original!\" << endl;\r\n"
    "\telse\r\n"
    "\t\tcout << \"Your car is a fake!\" << endl;\r\n"
    "\r\n"
    "\tcout << endl;\r\n"
    "\tcout << \"If your model number is the same as the year you bought your car in then your car is an "
    "original\" << endl;\r\n";

// Five errors; the first statement of main() runs over two lines.
const char *const kListing3 =
    "/* There are 5 Errors in this Program */\r\n"
    "\r\n"
    "/* Calculates the area of a rectangle\r\n"
    "   using the equation A=w*h        //\r\n"
    "\r\n"
    "#include<iostream.c>\r\n"
    "\r\n"
    "void main()\r\n"
    "{\r\n"
    "\tcout << \"Calculates the area of a rectangle\" << \r\n"
    "endl\r\n"
    "\tcout << endl;\r\n"
    "\tcout << Width= << 5 << endl;\r\n"
    "\tcout << \"Height=\" << 5 << endl;\r\n"
    "\tcout << \"Area= << 5*5 << endl;\r\n"
    "}\r\n";

// Two errors; the output statement runs over two lines.
const char *const kListing4 =
    "/* There are 2 Errors in this program */\r\n"
    "\r\n"
    "#include<iostream.h>\r\n"
    "\r\n"
    "void main()\r\n"
    "{\r\n"
    "\tint i,sum=0; n=100;\r\n"
    "\r\n"
    "\tfor (i=1;i<=n;i++);\r\n"
    "\t{\r\n"
    "\t\tsum+=i;\r\n"
    "\t}\r\n"
    "\r\n"
    "\tcout << \"The sum of the integers from 1 to 100 is: \"\r\n"
    "<< sum << endl;\r\n"
    "}\r\n";

// Two errors: switched stream operators, a sum that goes nowhere.
const char *const kListing5 =
    "/* There are 2 Errors in this program */\r\n"
    "\r\n"
    "/* Calculates the sum */\r\n"
    "\r\n"
    "#include<iostream.h>\r\n"
    "\r\n"
    "void main()\r\n"
    "{\r\n"
    "\tint sum=0;\r\n"
    "\tint n1,n2=0;\r\n"
    "\r\n"
    "\tcout >> \"Enter n1\" >> endl;\r\n"
    "\tcin << n1;\r\n"
    "\r\n"
    "\tcout >> \"Enter n2\" >> endl;\r\n"
    "\tcin << n2;\r\n"
    "\r\n"
    "\tn1+n2;\r\n"
    "\r\n"
    "\tcout >> \"Sum is: \" >> sum;\r\n"
    "}\r\n";

} // namespace

// Captions must equal the checks tables' keys character for character, since casesFor compares
// them with strcmp; a mismatch leaves that exercise with no cases. Answer lines are stored one per
// string, so Exercise 3 lists its five errors as five entries.
const std::vector<Exercise> &exercisePages()
{
    // The answer buttons of exercises 4 and 5 are Command4 and Command3.
    static const std::vector<Exercise> all = {
        {"Exercise 1", "w1", "cmdAnswer", 5, kListing1,
         {"This is an infinite loop!  After the correct age is entered the application goes into an infinite "
          "loop and freezes"}},
        {"Exercise 2", "w2", "Command1", 0, kListing2,
         {"The program is missing 'void main()' at the beginning as well as the opening and closing curly "
          "brackets"}},
        {"Exercise 3", "w3", "Command2", 1, kListing3,
         {"1. Comment should be closed with */  not //",
          "2. <iostream.h> not <iostream.c>",
          "3. First line in main() function is missing a ';' at the end",
          "4. Third line in main() function should have double quotes around 'Width='",
          "5. Fifth line in main() function is missing a closing double quote around 'Area='"}},
        {"Exercise 4", "w4", "Command4", 2, kListing4,
         {"1. First line of main() function does not declare 'n' as an integer.  Should look like this: "
          "'int i, sum=0; int n=100'",
          "2. On the second line of the main() function there should be no semicolon at the end: "
          "'for (i=1;i<=n;i++)'"}},
        {"Exercise 5", "w5", "Command3", 3, kListing5,
         {"1. All 'cout' and 'cin' streams are switched.  For example, 'cout' should be 'cout <<' not "
          "'cout >>', and 'cin' should be 'cin >>' not 'cin << '",
          "2. 'n1+n2' has no affect on the 7th line of the main() function since the result isn't placed in a "
          "variable.  The line should read 'sum=n1+n2'"}},
    };
    return all;
}

const ExerciseLayout &exerciseLayout()
{
    // Values bind to ExerciseLayout's members in declaration order, so reordering those members
    // silently shifts them. In the groups, 120 + 3795 = 3915 ends 45 before 3960, and 3960 + 375 =
    // 4335 ends 45 before 4380.
    static const ExerciseLayout layout = {
        {240, 540, 5535, 4620}, 360, {0, 120, 5535, 3795}, 9.75, {0, 3960, 5535, 375}, QColor(224, 224, 224),
        {0, 4380},
    };
    return layout;
}

// ------------------------------------------------------------ practice

const std::vector<PracticePage> &practicePages()
{
    // Every page lists three segments. Each names its segment box, gives the faulty text, names
    // its answer box, gives a number, and ends with the corrected text. An answer may hold
    // alternatives, as in Page 2's char and string versions separated by an OR line. Page 3 alone
    // uses 120 and 3120 where the others use 180 and 3180.
    static const std::vector<PracticePage> all = {
        {"Page 1", "w1", "Label8", "Label2", "Line3", "Line1", 5, 180, 3180,
         {{{"Text3",
            "int num;\r\n"
            "...\r\n"
            "if (num=5)\r\n"
            "{...}\r\n",
            "txt1a", -1,
            "int num;\r\n"
            "...\r\n"
            "if (num==5)\r\n"
            "{...}\r\n"},
           {"Text4",
            "int n;\r\n"
            "...\r\n"
            "while (n<10)\r\n"
            "{...}\r\n",
            "txt2a", -1,
            "int n=0;\r\n"
            "...\r\n"
            "while (n<10)\r\n"
            "{...}\r\n"},
           {"Text5",
            "string name;\r\n"
            "...\r\n"
            "if (name=='Hello')\r\n"
            "{...}\r\n",
            "txt1", 2,
            "string name;\r\n"
            "...\r\n"
            "if (name==\"Hello\")\r\n"
            "{...}\r\n"}}}},
        {"Page 2", "w2", "Label3", "Label4", "Line2", "Line4", 0, 180, 3180,
         {{{"Text21",
            "int num=1.0;\r\n",
            "txt22", -1,
            "int num=1;  OR  double num=1.0;\r\n"},
           {"Text23",
            "char c;\r\n"
            "...\r\n"
            "if (c!=\"yes\")\r\n"
            "{...}\r\n",
            "txt24", -1,
            "char c;\r\n"
            "...\r\n"
            "if (c!='y')\r\n"
            "{...}\r\n"
            "\r\n"
            "OR\r\n"
            "\r\n"
            "string c;\r\n"
            "...\r\n"
            "if (c!=\"yes\")\r\n"
            "{...}\r\n"},
           // The correction declares the divisor an int; a double cannot
           // be an operand of %.
           {"Text25",
            "int first;\r\n"
            "double second;\r\n"
            "...\r\n"
            "if (0==(first%double)\r\n"
            "{...}\r\n",
            "txt26", -1,
            "int first;\r\n"
            "int second;\r\n"
            "...\r\n"
            "if (0==(first%second))\r\n"
            "{...}\r\n"}}}},
        {"Page 3", "w3", "Label6", "Label5", "Line6", "Line5", 1, 120, 3120,
         {{{"Text31",
            "int n=1;\r\n"
            "while (n>1)\r\n"
            "{...}\r\n",
            "Text32", -1,
            "int n=2;\r\n"
            "while (n>1)\r\n"
            "{...}\r\n"},
           {"Text33",
            "while (n<1);\r\n"
            "{...}\r\n"
            "cout << \"Complete\";\r\n"
            "...\r\n",
            "Text34", -1,
            "while (n<1)\r\n"
            "{...}\r\n"
            "cout << \r\n"
            "\"Complete\";\r\n"
            "...\r\n"},
           {"Text35",
            "int n=0;\r\n"
            "n/=n;\r\n"
            "cout << n << endl;\r\n",
            "Text36", -1,
            "int n=10;\r\n"
            "n/=n;\r\n"
            "cout << n << endl;\r\n"
            "//Error: divide by 0\r\n"}}}},
    };
    return all;
}

const PracticeLayout &practiceLayout()
{
    // Positional like the exercise layout: the entries follow PracticeLayout's member order.
    // practiceHeadings and practiceRules read the leftHeading, rightHeading, leftRule and
    // rightRule members from here.
    static const PracticeLayout layout = {
        {300, 600, 5415, 4515},
        360,
        {3600, 120, 2355, 255},
        {60, 0, 2235, 195},
        {240, 0, 1875, 255},
        {3540, 0, 1215, 255},
        {180, 300, 2180, 300},
        {3120, 300, 5120, 300},
        {480, 1740, 3000},
        1935,
        1215,
        9.75,
        {180, 4260},
    };
    return layout;
}

namespace {
// Builds a centred, bold, dark grey 9.75-point label with index -1, so both practice headings
// share one look.
ui::LabelItem heading(const char *name, const QRectF &rect, const char *caption)
{
    ui::LabelLook look;
    look.pointSize = 9.75;
    look.bold = true;
    look.colour = QColor(64, 64, 64);
    look.centred = true;
    return {name, -1, rect, QString::fromLatin1(caption), look};
}
} // namespace

// Each page supplies only the object names, and positions come from the one shared practiceLayout.
// Every practice page therefore places its segment heading on the left and its answer heading on
// the right, at the same spots.
std::array<ui::LabelItem, 2> practiceHeadings(const PracticePage &page)
{
    // A reference to the function-local static, so no copy is made on each call.
    const PracticeLayout &layout = practiceLayout();
    return {heading(page.leftHeading, layout.leftHeading, kSegmentHeading),
            heading(page.rightHeading, layout.rightHeading, kAnswerHeading)};
}

// Returns both rules in the InactiveCaption system colour, the same one the menu entries' rules
// use. Names come from the page and positions from the shared layout.
std::array<ui::RuleItem, 2> practiceRules(const PracticePage &page)
{
    const PracticeLayout &layout = practiceLayout();
    return {ui::RuleItem{page.leftRule, layout.leftRule, syscolor::InactiveCaption, {}},
            ui::RuleItem{page.rightRule, layout.rightRule, syscolor::InactiveCaption, {}}};
}

} // namespace exercises
