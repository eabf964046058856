/*
 * Keeps the quiz's thirteen items in one function-local static array that is built on the first
 * call and returned by reference, so every caller reads the same table. Each entry fills an Item
 * in field order: tab caption and key, question label name, text and size, then an optional
 * snippet label with its text and top, then four choices, option 0's height, the index of the
 * correct option, the verdict for it and the back label member. Items 9, 12 and 13 carry a
 * snippet; the others pass nullptr, nullptr, 0.
 */
#include "quiz_items.h"

namespace quiz {

namespace {
// Verdict for a correct choice on items 1 to 12; item 13 passes its own longer verdict, which also
// explains the postfix increment.
constexpr const char *kRight = "Correct Answer";
} // namespace

// The correct index counts positions in the choices array, not the Label2 numbers inside each
// choice. For example, item 1 has correct 1, which picks choices[1], "main()", and not label 1,
// "begin()". Item 3 has correct 0, which picks "&&&&"; as a label caption each "&&" shows as one
// "&", so the user sees "&&". Items 11 to 13 give option 0 a height of 195 in place of
// kOptionHeight.
const std::array<Item, kQuestions> &quizItems()
{
    // Question 12 asks about x=7 so that its key, "14", is the true value of
    // x after "x*=2".
    static const std::array<Item, kQuestions> items{{
        {"Quiz 1", "w1", "Label1", "What is the function all C++ programs must have?", 3855, 255,
         nullptr, nullptr, 0,
         {{{0, "include()", 675}, {3, "main()", 675}, {1, "begin()", 675},
           {2, "A program can exist without any functions", 3015}}},
         kOptionHeight, 1, kRight, 5},
        {"Quiz 2", "w2", "Label3", "Which operator is used to compare two variables in C++?", 4035, 255,
         nullptr, nullptr, 0,
         {{{7, "<>", 675}, {4, "equals", 675}, {6, "=", 675}, {5, "==", 255}}},
         kOptionHeight, 3, kRight, 0},
        {"Quiz 3", "w3", "Label4", "Which operator is used to say 'AND' in C++?", 4035, 255,
         nullptr, nullptr, 0,
         {{{11, "&&&&", 675}, {8, "AND", 675}, {9, "&&_", 675}, {10, "&&", 315}}},
         kOptionHeight, 0, kRight, 1},
        {"Quiz 4", "w4", "Label5",
         "What is required inside each 'case' block in the switch case structure to prevent the program "
         "from going through all possibilities and not stopping when the case has been satisifed?",
         4935, 615,
         nullptr, nullptr, 0,
         {{{12, "return;", 675}, {15, "return();", 675}, {13, "break;", 615}, {14, ";", 675}}},
         kOptionHeight, 2, kRight, 2},
        {"Quiz 5", "w5", "Label6", "Which is a correctly defined structure block?", 4935, 375,
         nullptr, nullptr, 0,
         {{{19, "struct {int number;} phonebook", 2295}, {16, "struct phonebook: int number;", 2235},
           {18, "struct phonebook {int number;};", 2355}, {17, "struct phonebook {int number};", 2475}}},
         kOptionHeight, 2, kRight, 3},
        {"Quiz 6", "w6", "Label7",
         "If you have an array with 10 slots, what is the index number of the last element?", 4935, 375,
         nullptr, nullptr, 0,
         {{{20, "9", 2295}, {23, "10", 2235}, {21, "0", 2355}, {22, "-1", 2475}}},
         kOptionHeight, 0, kRight, 4},
        {"Quiz 7", "w7", "Label8", "How would you access the tenth element in an array of size 15?", 4935, 375,
         nullptr, nullptr, 0,
         {{{27, "array_name[10];", 1215}, {24, "array_name[9];", 1155}, {26, "array_name(9);", 1155},
           {25, "array_name:10;", 1155}}},
         kOptionHeight, 1, kRight, 6},
        {"Quiz 8", "w8", "Label9",
         "If a Boolean (A data type with two possible values: 0 and 1) expression evaluates to 0, it is "
         "treated as",
         4935, 375,
         nullptr, nullptr, 0,
         {{{28, "False", 1215}, {31, "Undefined", 1155}, {29, "True", 1155}, {30, "Error", 1155}}},
         kOptionHeight, 0, kRight, 7},
        {"Quiz 9", "w9", "Label10", "Given that sum=0 and x=2, evaluate sum and x in :", 4935, 375,
         "Label11", "Sum+=(++x);", 480,
         {{{35, "x=3, sum=0", 1215}, {32, "x=3, sum=-3", 1155}, {34, "x=3, sum=3", 1155},
           {33, "x=2, sum=2", 1155}}},
         kOptionHeight, 2, kRight, 8},
        {"Quiz 10", "w10", "Label13", "How do you tab 8 spaces in C++?", 4935, 255,
         nullptr, nullptr, 0,
         {{{36, "\\tab", 1215}, {39, "\\n", 1155}, {37, "\\t", 1155}, {38, "There is no such function", 1875}}},
         kOptionHeight, 2, kRight, 9},
        {"Quiz 11", "w11", "Label12", "What does 'cout' stand for?", 4935, 255,
         nullptr, nullptr, 0,
         {{{43, "Console Output", 1215}, {40, "Constrain Outfile", 1155}, {42, "C Outflow", 1155},
           {41, "Computer Outflow", 1875}}},
         195, 0, kRight, 10},
        {"Quiz 12", "w12", "Label14", "if x=7, what will be the value of x in:", 4935, 255,
         "Label15", "x*=2", 420,
         {{{44, "7", 1215}, {47, "2", 1155}, {45, "14", 1155}, {46, "5", 1875}}},
         195, 2, kRight, 11},
        {"Quiz 13", "w13", "Label17", "Given that sum=0 and x=2, evaluate sum and x in :", 4935, 255,
         "Label18", "Sum+=(x++);", 480,
         {{{51, "x=3, sum=3", 1215}, {48, "x=2, sum=1", 1155}, {50, "x=4, sum=4", 1155},
           {49, "x=3, sum=2", 1875}}},
         195, 3, "Correct Answer.  x is incremented 'after' its value is added to sum.", 12},
    }};
    // The static lives until the program exits, so callers may keep the returned reference and
    // index it with N - 1 for item N.
    return items;
}

} // namespace quiz
