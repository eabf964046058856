/*
 * Holds the fixed teaching texts that explain, in a beginner's words, compiler diagnostics,
 * run-time check reports and the signals that end a program. rules() pairs a gnu and a clang
 * message pattern with an explanation, a glossary term, optional source-line patterns and checks,
 * and a sample program with near misses. libraryNames() maps standard library names to headers,
 * faultTexts() holds long and short texts for run-time faults, and endings() pairs signal names
 * with what they mean for the program. Each accessor builds its table once, in a function-local
 * static, and returns a reference to it. None of them depends on another, so they can be called in
 * any order.
 */
#include "explanations.h"

namespace explanations {

// Ends in a space, so whatever follows is written straight after it with no separator added.
const char *const kPrefix = "Explanation: ";
// Begins with a space, so it can be joined directly after a sentence that ends in a full stop. Its
// gap is marked %1, unlike the brace placeholders such as {line} and {name} in the texts of
// rules() and faultTexts().
const char *const kGlossaryRef = " See \"%1\" in the glossary.";

// Type names a beginner declares variables with, for the code patterns.
#define TAVRIN_TYPE "(?:int|double|float|char|bool|long|short|unsigned|string|std::string|auto)"

// The patterns were taken from what g++ 12 and clang++ 14 say under
// Tavrin's flags (-std=c++17 -Wall, g++ at -Og with the run-time checks,
// -O1 without); every sample and near miss below is compiled with both by
// the tests, so a compiler that words a message differently fails a test.
const std::vector<Rule> &rules()
{
    // A function-local static is built on the first call, and C++11 guarantees that this happens
    // once even when calls race; every later call returns the same vector. Each entry names its
    // fields with designated initializers, which C++20 requires in the order the members are
    // declared, so a new field must keep that order, and fields left out take their default. The
    // three entries that match linker messages ("undefined reference") give sampleLine 0, and none
    // of their texts contains {line}.
    static const std::vector<Rule> all = {
        // Before anything else: a comment that never ends hides the rest.
        {.id = "unterminated-comment",
         .gnu = R"(error: unterminated comment)",
         .clang = R"(error: unterminated /\* comment)",
         .text = "The comment that starts on line {line} with /* is never closed, so the compiler takes the whole "
                 "rest of the program for comment. End it with */ (not //).",
         .glossary = "Comment",
         .sample = "/* Adds two numbers //\n"
                   "int main()\n"
                   "{\n"
                   "\treturn 0;\n"
                   "}\n",
         .sampleLine = 1,
         .nearMisses = {"/* Adds two numbers */\n"
                        "int main()\n"
                        "{\n"
                        "\treturn 0;\n"
                        "}\n"}},
        // Headers of other systems are not misspelt.
        {.id = "foreign-header",
         .gnu = R"(fatal error: (\S+): No such file or directory)",
         .clang = R"(fatal error: '([^']+)' file not found)",
         .text = "The header {name} included on line {line} is not part of standard C++: it belongs to compilers "
                 "of DOS and Windows, and this system has none. Remove the #include and what the program uses "
                 "from it (getch() and clrscr() have no standard equal; cin.get() waits for Enter).",
         .code = R"(^\s*#\s*include\s*[<"](?:conio|dos|graphics|windows|process|alloc)\.h[>"])",
         .sample = "#include <conio.h>\n"
                   "int main()\n"
                   "{\n"
                   "\treturn 0;\n"
                   "}\n",
         .sampleLine = 1,
         .nearMisses = {"#include <cstdio>\n"
                        "int main()\n"
                        "{\n"
                        "\treturn getchar() == 'x';\n"
                        "}\n"}},
        {.id = "missing-header",
         .gnu = R"(fatal error: (\S+): No such file or directory)",
         .clang = R"(fatal error: '([^']+)' file not found)",
         .text = "There is no header called {name}, so the #include on line {line} fails. Check its spelling: the "
                 "usual ones are <iostream>, <string> and <cmath>.",
         .sample = "#include <iostream.c>\n"
                   "int main()\n"
                   "{\n"
                   "\treturn 0;\n"
                   "}\n",
         .sampleLine = 1,
         .nearMisses = {"#include <conio.h>\n"
                        "int main()\n"
                        "{\n"
                        "\treturn 0;\n"
                        "}\n"}},
        // Things a missing ';' is often confused with come before it.
        {.id = "else-with-condition",
         .gnu = R"(error: expected ';' before)",
         .clang = R"(error: expected ';' after expression)",
         .text = "The else on line {line} is followed by a condition, but a plain else takes none: it runs "
                 "whenever the if's condition is false. To test another condition, write else if (...).",
         .code = R"(^\s*\}?\s*else\s*\()",
         .sample = "#include <iostream>\n"
                   "int main()\n"
                   "{\n"
                   "\tint x = 1;\n"
                   "\tif (x < 1)\n"
                   "\t\tstd::cout << \"small\";\n"
                   "\telse (x < 2)\n"
                   "\t\tstd::cout << \"one\";\n"
                   "\treturn 0;\n"
                   "}\n",
         .sampleLine = 7,
         .nearMisses = {"#include <iostream>\n"
                        "int main()\n"
                        "{\n"
                        "\tint x = 1;\n"
                        "\tif (x < 1)\n"
                        "\t\tstd::cout << \"small\";\n"
                        "\telse if (x < 2)\n"
                        "\t\tstd::cout << \"one\";\n"
                        "\treturn 0;\n"
                        "}\n"}},
        {.id = "for-with-commas",
         .gnu = R"(error: expected ';' before)",
         .clang = R"(error: expected ';' in 'for' statement specifier)",
         .text = "The three parts of the for on line {line} are separated by commas; they are separated by ';' "
                 "instead: for (int i = 0; i < 10; i++).",
         .glossary = nullptr,
         .code = R"(\bfor\s*\([^;]*,[^;]*\))",
         .sample = "int main()\n"
                   "{\n"
                   "\tint sum = 0;\n"
                   "\tfor (int i = 0, i < 10, i++)\n"
                   "\t\tsum += i;\n"
                   "\treturn sum;\n"
                   "}\n",
         .sampleLine = 4,
         .nearMisses = {"int main()\n"
                        "{\n"
                        "\tint sum = 0;\n"
                        "\tfor (int i = 0, j = 9; i < j; i++, j--)\n"
                        "\t\tsum += i\n"
                        "\treturn sum;\n"
                        "}\n"}},
        {.id = "missing-output-operator",
         .gnu = R"(error: expected ';' before)",
         .clang = R"(error: expected ';' after expression)",
         .text = "Line {line} has two things to print side by side with nothing between them. In an output "
                 "statement each thing needs its own <<, as in cout << \"Sum is \" << sum;.",
         .glossary = "Cout",
         .code = R"(\b(?:cout|cerr)\b.*<<\s*(?:"(?:[^"\\]|\\.)*"|\w+)\s+(?:"|\w))",
         .sample = "#include <iostream>\n"
                   "int main()\n"
                   "{\n"
                   "\tint sum = 3;\n"
                   "\tstd::cout << \"Sum is \" sum << std::endl;\n"
                   "\treturn 0;\n"
                   "}\n",
         .sampleLine = 5,
         .nearMisses = {"#include <iostream>\n"
                        "int main()\n"
                        "{\n"
                        "\tint sum = 3;\n"
                        "\tstd::cout << \"Sum is \" << sum << std::endl\n"
                        "\treturn 0;\n"
                        "}\n"}},
        {.id = "missing-semicolon",
         .gnu = R"(error: expected (?:',' or )?';')",
         .clang = R"(error: expected ';')",
         .text = "A ';' is missing at the end of line {line}: every statement and declaration ends with one. (The "
                 "compiler often notices only on the next line, when something new begins.)",
         .where = Where::StatementBefore,
         .sample = "#include <iostream>\n"
                   "int main()\n"
                   "{\n"
                   "\tint a = 1\n"
                   "\t/* the answer */\n"
                   "\tstd::cout << a;\n"
                   "\treturn 0;\n"
                   "}\n",
         .sampleLine = 4,
         .nearMisses = {"int main()\n"
                        "{\n"
                        "\tint a = 1, b = 2 c = 3;\n"
                        "\treturn a + b;\n"
                        "}\n"}},
        {.id = "condition-without-parentheses",
         .gnu = R"(error: expected '\(' before)",
         .clang = R"(error: expected '\(' after '(?:if|while|switch)')",
         .text = "The condition of the {name} on line {line} must stand in parentheses: {name} (x > 2).",
         .code = R"(\b(if|while|switch)\b\s*[^\s(])",
         .sample = "int main()\n"
                   "{\n"
                   "\tint x = 3;\n"
                   "\tif x > 2\n"
                   "\t\treturn 1;\n"
                   "\treturn 0;\n"
                   "}\n",
         .sampleLine = 4,
         .nearMisses = {"int main()\n"
                        "{\n"
                        "\tint x = 3;\n"
                        "\tif (x > 2)\n"
                        "\t\treturn 1;\n"
                        "\treturn 0;\n"
                        "}\n"}},
        {.id = "type-in-call",
         .gnu = R"(error: expected primary-expression before ')" TAVRIN_TYPE "'",
         .clang = R"(error: expected '\(' for function-style cast or type construction)",
         .text = "The call on line {line} writes a type in front of a value. Types belong in the function's "
                 "definition only; a call passes just the values, as in add(1, 2).",
         .glossary = "Parameter",
         .code = R"(\w\s*\((?:[^()]*,)?\s*)" TAVRIN_TYPE R"(\s+[\w"'.-])",
         .sample = "int add(int a, int b)\n"
                   "{\n"
                   "\treturn a + b;\n"
                   "}\n"
                   "int main()\n"
                   "{\n"
                   "\treturn add(int 1, int 2);\n"
                   "}\n",
         .sampleLine = 7,
         .nearMisses = {"#include <iostream>\n"
                        "int main()\n"
                        "{\n"
                        "\tstd::cout << double 5 / 2;\n"
                        "\treturn 0;\n"
                        "}\n"}},
        // The standard names: a header to include, or std:: to write.
        {.id = "missing-include",
         .gnu = R"('(?:std::)?([^']+)' (?:was not declared in this scope|is not a member of 'std'|does not name a type|has not been declared))",
         .clang = R"((?:use of undeclared identifier|no member named|unknown type name|no template named) '([^']+)'|use of undeclared identifier 'std')",
         .text = "'{name}' on line {line} comes from the standard library, from the header <{header}>, which the "
                 "program does not include. Add #include <{header}> at the top, with the other includes.",
         .glossary = nullptr,
         .check = Check::HeaderMissing,
         .sample = "#include <iostream>\n"
                   "using namespace std;\n"
                   "int main()\n"
                   "{\n"
                   "\tcout << sqrt(2.0) << endl;\n"
                   "\treturn 0;\n"
                   "}\n",
         .sampleLine = 5,
         .nearMisses = {"#include <iostream>\n"
                        "using namespace std;\n"
                        "double sqrt(double);\n"
                        "int main()\n"
                        "{\n"
                        "\tcout << sqr(2.0) << endl;\n"
                        "\treturn 0;\n"
                        "}\n"}},
        {.id = "standard-name",
         .gnu = R"('(?:std::)?([^']+)' (?:was not declared in this scope|does not name a type|has not been declared))",
         .clang = R"((?:use of undeclared identifier|unknown type name|no template named) '([^']+)')",
         .text = "'{name}' on line {line} belongs to the standard library's namespace std. Write std::{name}, or "
                 "put using namespace std; once after the #include lines.",
         .glossary = "Cout",
         .code = R"(!\bstd::{name}\b)",
         .check = Check::HeaderIncluded,
         .sample = "#include <iostream>\n"
                   "int main()\n"
                   "{\n"
                   "\tcout << \"Hello\";\n"
                   "\treturn 0;\n"
                   "}\n",
         .sampleLine = 4,
         .nearMisses = {"#include <iostream>\n"
                        "int main()\n"
                        "{\n"
                        "\tstd::cout << \"Hello\";\n"
                        "\treturn 0;\n"
                        "}\n"}},
        {.id = "unknown-type",
         .gnu = R"('([^']+)' (?:does not name a type|was not declared in this scope|has not been declared))",
         .clang = R"(unknown type name '([^']+)')",
         .text = "Line {line} declares something of type '{name}', but there is no type of that name. Check its "
                 "spelling, small letters included: int, double, char, bool, string.",
         .glossary = "Data Type",
         .code = R"(^\s*(?:const\s+)?{name}\s+[A-Za-z_]\w*\s*[;=,(\[])",
         .sample = "Int add(int a, int b)\n"
                   "{\n"
                   "\treturn a + b;\n"
                   "}\n"
                   "int main()\n"
                   "{\n"
                   "\treturn 0;\n"
                   "}\n",
         .sampleLine = 1,
         .nearMisses = {"int main()\n"
                        "{\n"
                        "\tint total = 0;\n"
                        "\ttotl = 5;\n"
                        "\treturn total;\n"
                        "}\n"}},
        {.id = "undeclared-earlier-error",
         .gnu = R"('([^']+)' was not declared in this scope)",
         .clang = R"(use of undeclared identifier '([^']+)')",
         .text = "'{name}' on line {line} is not known here, although it appears above. Either the line that "
                 "declares it has an error of its own (put that right first), or it was declared inside a block "
                 "{ } or a for that ended before this line: a variable lives only in the block where it is "
                 "declared.",
         .glossary = "Variable",
         .check = Check::NameSeenBefore,
         .sample = "int main()\n"
                   "{\n"
                   "\tint a = 1, b = 2 c = 3;\n"
                   "\treturn a + b + c;\n"
                   "}\n",
         .sampleLine = 4,
         .nearMisses = {"int main()\n"
                        "{\n"
                        "\tint total = 0;\n"
                        "\treturn totl;\n"
                        "}\n"}},
        {.id = "undeclared",
         .gnu = R"('([^']+)' was not declared in this scope)",
         .clang = R"(use of undeclared identifier '([^']+)')",
         .text = "The compiler does not know the name '{name}' used on line {line}. Check its spelling (capitals "
                 "count), that it is declared before this line and in this block or an enclosing one, and whether "
                 "text meant to be printed is missing its double quotes.",
         .glossary = "Variable",
         .check = Check::NameNotSeenBefore,
         .sample = "int main()\n"
                   "{\n"
                   "\tint total = 0;\n"
                   "\treturn totl;\n"
                   "}\n",
         .sampleLine = 4,
         .nearMisses = {"int main()\n"
                        "{\n"
                        "\tint a = 1, b = 2 c = 3;\n"
                        "\treturn a + b + c;\n"
                        "}\n"}},
        {.id = "bad-name",
         .gnu = R"(error: expected unqualified-id before (?:numeric constant|'(\w+)'))",
         .clang = R"(error: expected unqualified-id)",
         .text = "The name declared on line {line} cannot be used: a name begins with a letter or '_', never a "
                 "digit, and cannot be one of the words C++ keeps for itself (such as new, class, int or "
                 "return). Choose another name, such as second or newValue.",
         .glossary = "Keyword",
         .code = R"(\b)" TAVRIN_TYPE R"(\s+(\d\w*|new|delete|class|return|if|else|for|while|do|switch|case|default|this|true|false|public|private|template|typename|operator|namespace|using|const|struct|friend|virtual|void)\b)",
         .sample = "int main()\n"
                   "{\n"
                   "\tint 2nd = 5;\n"
                   "\treturn 0;\n"
                   "}\n",
         .sampleLine = 3,
         .nearMisses = {"int main()\n"
                        "{\n"
                        "\tint second = 5, newValue = 2;\n"
                        "\treturn second + newValue;\n"
                        "}\n"}},
        {.id = "semicolon-after-head",
         .gnu = R"(error: expected unqualified-id before '\{' token)",
         .clang = R"(error: expected unqualified-id)",
         .text = "The ';' at the end of line {line} ends the function's head, so the block of code below it "
                 "belongs to no function. Remove that ';': a function's head is followed directly by its '{'.",
         .glossary = "Function",
         .where = Where::LineBefore,
         .code = R"(^\s*\{)",
         .namedCode = R"(\)\s*;\s*$)",
         .check = Check::TopLevel,
         .sample = "int add(int a, int b);\n"
                   "{\n"
                   "\treturn a + b;\n"
                   "}\n"
                   "int main()\n"
                   "{\n"
                   "\treturn 0;\n"
                   "}\n",
         .sampleLine = 1,
         .nearMisses = {"int add(int a, int b);\n"
                        "int main()\n"
                        "{\n"
                        "\treturn add(1, 2);\n"
                        "}\n"
                        "int add(int a, int b)\n"
                        "{\n"
                        "\treturn a + b\n"
                        "}\n"}},
        {.id = "outside-function",
         .gnu = R"(does not name a type|error: expected unqualified-id)",
         .clang = R"(unknown type name|error: expected unqualified-id|requires a type specifier for all declarations)",
         .text = "Line {line} is outside any function, where only declarations may stand. Statements such as cout, "
                 "cin, if or loops belong between the braces of a function such as int main() { ... }: look for a "
                 "missing function head or an extra '}' above this line.",
         .glossary = "Function",
         .oncePerRun = true,
         .check = Check::TopLevel,
         .sample = "#include <iostream>\n"
                   "int year;\n"
                   "std::cout << year;\n"
                   "int main()\n"
                   "{\n"
                   "\treturn 0;\n"
                   "}\n",
         .sampleLine = 3,
         .nearMisses = {"int main()\n"
                        "{\n"
                        "\tint new = 5;\n"
                        "\treturn 0;\n"
                        "}\n"}},
        {.id = "function-in-function",
         .gnu = R"(a function-definition is not allowed here)",
         .clang = R"(function definition is not allowed here)",
         .text = "A function is defined on line {line} inside another function, which C++ does not allow. Move "
                 "the whole function out, above int main(), and call it from there.",
         .glossary = "Function",
         .check = Check::BracesBalanced,
         .sample = "#include <iostream>\n"
                   "int main()\n"
                   "{\n"
                   "\tint twice(int a)\n"
                   "\t{\n"
                   "\t\treturn 2 * a;\n"
                   "\t}\n"
                   "\treturn 0;\n"
                   "}\n",
         .sampleLine = 5,
         .nearMisses = {"int twice(int a)\n"
                        "{\n"
                        "\treturn 2 * a;\n"
                        "\n"
                        "int main()\n"
                        "{\n"
                        "\treturn twice(2);\n"
                        "}\n"}},
        {.id = "function-inside-function",
         .gnu = R"(a function-definition is not allowed here)",
         .clang = R"(function definition is not allowed here)",
         .text = "A new function begins on line {line} while the one before it is still open: its closing '}' is "
                 "missing. Add the '}' that ends the function above.",
         .glossary = "Function",
         .check = Check::BracesUnbalanced,
         .sample = "int twice(int a)\n"
                   "{\n"
                   "\treturn 2 * a;\n"
                   "\n"
                   "int main()\n"
                   "{\n"
                   "\treturn twice(2);\n"
                   "}\n",
         .sampleLine = 6,
         .nearMisses = {"#include <iostream>\n"
                        "int main()\n"
                        "{\n"
                        "\tint twice(int a)\n"
                        "\t{\n"
                        "\t\treturn 2 * a;\n"
                        "\t}\n"
                        "\tstd::cout << twice(2);\n"
                        "\treturn 0;\n"
                        "}\n"}},
        {.id = "missing-closing-brace",
         .gnu = R"(expected '\}' at end of input)",
         .clang = R"(error: expected '\}'$)",
         .text = "The program ends on line {line} while a '{' is still open (the compiler's note names it). Every "
                 "'{' needs its own '}': add the one missing, usually at the end of a loop, an if or a function.",
         .sample = "int main()\n"
                   "{\n"
                   "\tif (1 > 0) {\n"
                   "\t\treturn 1;\n"
                   "\treturn 0;\n"
                   "}\n",
         .sampleLine = 6,
         .nearMisses = {"int main()\n"
                        "{\n"
                        "\tif (1 > 0) {\n"
                        "\t\treturn 1;\n"
                        "\t}\n"
                        "\treturn 0\n"
                        "}\n"}},
        {.id = "extra-closing-brace",
         .gnu = R"(expected declaration before '\}' token)",
         .clang = R"(extraneous closing brace)",
         .text = "The '}' on line {line} has nothing left to close: an earlier '}' already ended the function. "
                 "Remove the extra '}'.",
         .sample = "int main()\n"
                   "{\n"
                   "\treturn 0;\n"
                   "}\n"
                   "}\n",
         .sampleLine = 5,
         .nearMisses = {"int main()\n"
                        "{\n"
                        "\treturn 0;\n"
                        "}\n"}},
        {.id = "backslash-before-quote",
         .gnu = R"(missing terminating " character)",
         .clang = R"(missing terminating '"' character)",
         .text = "On line {line} a backslash stands right before the closing '\"', and \\\" means a quote inside "
                 "the text, so the text never ends. A backslash itself is written \\\\, as in "
                 "\"C:\\\\temp\\\\\".",
         .code = R"(^(?!.*\\".*\\").*\\"\s*\)?\s*;?\s*(?://.*)?$)",
         .sample = "#include <iostream>\n"
                   "int main()\n"
                   "{\n"
                   "\tstd::cout << \"C:\\temp\\\";\n"
                   "\treturn 0;\n"
                   "}\n",
         .sampleLine = 4,
         .nearMisses = {"#include <iostream>\n"
                        "int main()\n"
                        "{\n"
                        "\tstd::cout << \"She said \\\"hi\\\";\n"
                        "\treturn 0;\n"
                        "}\n"}},
        {.id = "unterminated-string",
         .gnu = R"(missing terminating " character)",
         .clang = R"(missing terminating '"' character)",
         .text = "The text in double quotes on line {line} has no closing '\"' on that line. A string must end on "
                 "the line it starts on: add the closing quote, or join a string that was split over two lines.",
         .sample = "#include <iostream>\n"
                   "int main()\n"
                   "{\n"
                   "\tstd::cout << \"Hello;\n"
                   "\treturn 0;\n"
                   "}\n",
         .sampleLine = 4,
         .nearMisses = {"#include <iostream>\n"
                        "int main()\n"
                        "{\n"
                        "\tstd::cout << \"C:\\temp\\\";\n"
                        "\treturn 0;\n"
                        "}\n"}},
        {.id = "unterminated-char",
         .gnu = R"(missing terminating ' character)",
         .clang = R"(missing terminating ' character)",
         .text = "The character in single quotes on line {line} has no closing quote. A char is one character "
                 "between two single quotes, like 'y'.",
         .glossary = "Data Type",
         .sample = "int main()\n"
                   "{\n"
                   "\tchar c = 'y;\n"
                   "\treturn c;\n"
                   "}\n",
         .sampleLine = 3,
         .nearMisses = {"int main()\n"
                        "{\n"
                        "\tchar c = '\\'';\n"
                        "\treturn c;\n"
                        "}\n"}},
        // Only an assignment whose value cannot be what was meant: one that
        // stores something not made from the variable itself. A loop such
        // as while (n = n / 10) means it.
        {.id = "assignment-in-condition",
         .gnu = R"(suggest parentheses around assignment used as truth value)",
         .clang = R"(using the result of an assignment as a condition without parentheses)",
         .text = "The condition on line {line} uses '=', which stores a value, where '==', which compares two "
                 "values, was probably meant. Write == to compare.",
         .glossary = "Operator",
         .code = R"(\(\s*(\w+)\s*=(?!=)(?![^)]*\b\1\b))",
         .sample = "int main()\n"
                   "{\n"
                   "\tint a = 0;\n"
                   "\tif (a = 5)\n"
                   "\t\treturn 1;\n"
                   "\treturn 0;\n"
                   "}\n",
         .sampleLine = 4,
         .nearMisses = {"int main()\n"
                        "{\n"
                        "\tint n = 1234, digits = 0;\n"
                        "\twhile (n = n / 10)\n"
                        "\t\tdigits++;\n"
                        "\treturn digits;\n"
                        "}\n",
                        "int main()\n"
                        "{\n"
                        "\tint n = 1234, digits = 0;\n"
                        "\twhile ((n = n / 10))\n"
                        "\t\tdigits++;\n"
                        "\treturn digits;\n"
                        "}\n"}},
        {.id = "endl-with-cin",
         .gnu = R"(no match for 'operator>>' \(operand types are .*istream.* and '<unresolved overloaded function type>'\))",
         .clang = R"(reference to overloaded function could not be resolved)",
         .text = "Line {line} reads into endl with >>. endl only ends a line of output (cout << endl); a cin "
                 "statement ends with the last variable read: cin >> n;.",
         .glossary = "Cout",
         .code = R"(>>\s*(?:std::)?endl\b)",
         .sample = "#include <iostream>\n"
                   "int main()\n"
                   "{\n"
                   "\tint n;\n"
                   "\tstd::cin >> n >> std::endl;\n"
                   "\treturn n;\n"
                   "}\n",
         .sampleLine = 5,
         .nearMisses = {"#include <iostream>\n"
                        "int main()\n"
                        "{\n"
                        "\tint n = 0;\n"
                        "\tstd::cout << n << std::endl;\n"
                        "\treturn n;\n"
                        "}\n"}},
        {.id = "cout-with-extraction",
         .gnu = R"(no match for 'operator>>' \(operand types are 'std::(?:basic_)?ostream)",
         .clang = R"(could not match 'basic_istream' against 'basic_ostream')",
         .text = "Line {line} uses >> with {name}. Output goes to {name} with <<, as in {name} << \"Sum\"; >> is "
                 "for reading with cin.",
         .glossary = "Cout",
         .code = R"(\b(cout|cerr|clog)\s*>>)",
         .sample = "#include <iostream>\n"
                   "int main()\n"
                   "{\n"
                   "\tint x;\n"
                   "\tstd::cerr >> x;\n"
                   "\treturn 0;\n"
                   "}\n",
         .sampleLine = 5,
         .nearMisses = {"#include <iostream>\n"
                        "int main()\n"
                        "{\n"
                        "\tint x;\n"
                        "\tstd::cin >> x;\n"
                        "\tstd::cerr << x;\n"
                        "\treturn 0;\n"
                        "}\n"}},
        {.id = "cin-with-insertion",
         .gnu = R"(no match for 'operator<<' \(operand types are 'std::(?:basic_)?istream)",
         .clang = R"(could not match 'basic_ostream' against 'basic_istream')",
         .text = "Line {line} uses << with cin. Input is read from cin with >>, as in cin >> n; << is for output "
                 "with cout.",
         .glossary = "Operator",
         .code = R"(\bcin\s*<<)",
         .sample = "#include <iostream>\n"
                   "int main()\n"
                   "{\n"
                   "\tint n;\n"
                   "\tstd::cin << n;\n"
                   "\treturn 0;\n"
                   "}\n",
         .sampleLine = 5,
         .nearMisses = {"#include <iostream>\n"
                        "int main()\n"
                        "{\n"
                        "\tint n;\n"
                        "\tstd::cin >> n;\n"
                        "\treturn 0;\n"
                        "}\n"}},
        {.id = "string-in-single-quotes",
         .gnu = R"(character constant too long for its type|multi-character character constant)",
         .clang = R"(character constant too long for its type|multi-character character constant)",
         .text = "Line {line} has several characters between single quotes. Single quotes hold exactly one "
                 "character ('y'); a string of text goes between double quotes (\"yes\").",
         .glossary = "Data Type",
         .sample = "#include <iostream>\n"
                   "int main()\n"
                   "{\n"
                   "\tstd::cout << 'Hello';\n"
                   "\treturn 0;\n"
                   "}\n",
         .sampleLine = 4,
         .nearMisses = {"#include <iostream>\n"
                        "int main()\n"
                        "{\n"
                        "\tstd::cout << '\\n';\n"
                        "\treturn 0;\n"
                        "}\n"}},
        // Text in double quotes where a number or one character belongs.
        {.id = "number-compared-to-text",
         .gnu = R"(comparison between pointer and integer)",
         .clang = R"(comparison between pointer and integer)",
         .text = "Line {line} compares a number with digits in double quotes, which are text, not a number. "
                 "Write the number without quotes, as in age == 18.",
         .glossary = "Data Type",
         .code = R"([=!<>]=?\s*"-?\d+(?:\.\d+)?"|"-?\d+(?:\.\d+)?"\s*[=!<>]=?)",
         .sample = "int main()\n"
                   "{\n"
                   "\tint age = 18;\n"
                   "\tif (age == \"18\")\n"
                   "\t\treturn 1;\n"
                   "\treturn 0;\n"
                   "}\n",
         .sampleLine = 4,
         .nearMisses = {"int main()\n"
                        "{\n"
                        "\tconst char *p = \"abc\";\n"
                        "\tif (p == 5)\n"
                        "\t\treturn 1;\n"
                        "\treturn 0;\n"
                        "}\n"}},
        {.id = "char-compared-to-string",
         .gnu = R"(comparison between pointer and integer)",
         .clang = R"(comparison between pointer and integer)",
         .text = "Line {line} compares a single character with text in double quotes. A char is compared with a "
                 "character in single quotes: answer == 'y'.",
         .glossary = "Data Type",
         .code = R"([=!]=\s*"[^"\d]"|"[^"\d]"\s*[=!]=)",
         .sample = "int main()\n"
                   "{\n"
                   "\tchar answer = 'y';\n"
                   "\tif (answer == \"y\")\n"
                   "\t\treturn 1;\n"
                   "\treturn 0;\n"
                   "}\n",
         .sampleLine = 4,
         .nearMisses = {"int main()\n"
                        "{\n"
                        "\tchar name[10] = \"Bob\";\n"
                        "\tif (name == 'B')\n"
                        "\t\treturn 1;\n"
                        "\treturn 0;\n"
                        "}\n"}},
        {.id = "text-into-number",
         .gnu = R"(invalid conversion from 'const char\*' to '(int|double|float|long|short|bool|unsigned int)')",
         .clang = R"(cannot initialize a variable of type '(int|double|float|long|short|bool|unsigned int)' with an lvalue of type 'const char\[)",
         .text = "Line {line} gives a {name} variable text in double quotes. A number is written without "
                 "quotes (5, not \"5\"); to turn text a program has into a number, use stoi or stod.",
         .glossary = "Data Type",
         .sample = "int main()\n"
                   "{\n"
                   "\tint x = \"5\";\n"
                   "\treturn x;\n"
                   "}\n",
         .sampleLine = 3,
         .nearMisses = {"int main()\n"
                        "{\n"
                        "\tint x = 5;\n"
                        "\tchar c = \"a\";\n"
                        "\treturn x + c;\n"
                        "}\n"}},
        {.id = "text-into-char",
         .gnu = R"(invalid conversion from 'const char\*' to 'char')",
         .clang = R"(cannot initialize a variable of type 'char' with an lvalue of type 'const char\[)",
         .text = "Line {line} gives a char variable text in double quotes. A char holds one character, written "
                 "in single quotes ('a'); for text use a string.",
         .glossary = "Data Type",
         .sample = "int main()\n"
                   "{\n"
                   "\tchar c = \"a\";\n"
                   "\treturn c;\n"
                   "}\n",
         .sampleLine = 3,
         .nearMisses = {"int main()\n"
                        "{\n"
                        "\tchar c = 'a';\n"
                        "\tint x = \"5\";\n"
                        "\treturn x + c;\n"
                        "}\n"}},
        {.id = "char-into-string",
         .gnu = R"(conversion from 'char' to non-scalar type 'std::string')",
         .clang = R"(no viable conversion from 'char' to 'std::string')",
         .text = "Line {line} gives a string a character in single quotes. Text for a string goes in double "
                 "quotes, as in string s = \"a\";.",
         .glossary = "Data Type",
         .sample = "#include <string>\n"
                   "int main()\n"
                   "{\n"
                   "\tstd::string s = 'a';\n"
                   "\treturn s.size();\n"
                   "}\n",
         .sampleLine = 4,
         .nearMisses = {"#include <string>\n"
                        "int main()\n"
                        "{\n"
                        "\tstd::string s = \"a\";\n"
                        "\ts = 'b';\n"
                        "\treturn s.size();\n"
                        "}\n"}},
        {.id = "remainder-of-double",
         .gnu = R"(invalid operands of types '[^']*' and '[^']*' to binary 'operator%')",
         .clang = R"(invalid operands to binary expression \('(?:double|float)' and|invalid operands to binary expression \('[^']*' and '(?:double|float)'\))",
         .text = "Line {line} uses % (the remainder) with a double. % works only on whole numbers: use int "
                 "values, or fmod(a, b) from <cmath> for doubles.",
         .glossary = "Operator",
         .code = R"(%)",
         .sample = "int main()\n"
                   "{\n"
                   "\tdouble a = 7.5;\n"
                   "\tint r = a % 2;\n"
                   "\treturn r;\n"
                   "}\n",
         .sampleLine = 4,
         .nearMisses = {"#include <cmath>\n"
                        "int main()\n"
                        "{\n"
                        "\tdouble a = 7.5;\n"
                        "\tint r = int(a) % 2 + int(std::fmod(a, 2.0));\n"
                        "\treturn r;\n"
                        "}\n"}},
        {.id = "adding-two-texts",
         .gnu = R"(invalid operands of types 'const char ?\[\d+\]' and 'const char ?\[\d+\]' to binary 'operator\+')",
         .clang = R"(invalid operands to binary expression \('const char ?\[\d+\]' and 'const char ?\[\d+\]'\))",
         .text = "Line {line} joins two texts in double quotes with +. Quoted text is not a string object, and + "
                 "joins texts only when one side is a string: string(\"a\") + \"b\", or write them as one text.",
         .glossary = "Data Type",
         .sample = "#include <string>\n"
                   "int main()\n"
                   "{\n"
                   "\tstd::string s = \"a\" + \"b\";\n"
                   "\treturn s.size();\n"
                   "}\n",
         .sampleLine = 4,
         .nearMisses = {"#include <string>\n"
                        "int main()\n"
                        "{\n"
                        "\tstd::string s = std::string(\"a\") + \"b\";\n"
                        "\treturn s.size();\n"
                        "}\n"}},
        {.id = "switch-on-text",
         .gnu = R"(switch quantity not an integer)",
         .clang = R"(statement requires expression of integer type)",
         .text = "The switch on line {line} works only with whole numbers and single characters, not with "
                 "strings or doubles. Compare a string with if and else if instead: if (s == \"yes\").",
         .glossary = nullptr,
         .sample = "#include <string>\n"
                   "int main()\n"
                   "{\n"
                   "\tstd::string s = \"a\";\n"
                   "\tswitch (s) {\n"
                   "\tcase 1:\n"
                   "\t\treturn 1;\n"
                   "\t}\n"
                   "\treturn 0;\n"
                   "}\n",
         .sampleLine = 5,
         .nearMisses = {"#include <string>\n"
                        "int main()\n"
                        "{\n"
                        "\tstd::string s = \"a\";\n"
                        "\tswitch (s[0]) {\n"
                        "\tcase 'a':\n"
                        "\t\treturn 1;\n"
                        "\t}\n"
                        "\treturn 0;\n"
                        "}\n"}},
        {.id = "member-function-without-call",
         .gnu = R"(cannot convert '[^']*::(\w+)' from type '[^']*\(\S*::\)\()",
         .clang = R"(reference to non-static member function must be called)",
         .text = "Line {line} names the member function {name} without the () that calls it. A call needs them "
                 "even when it passes nothing: s.{name}().",
         .glossary = "Function",
         .code = R"(\.(\w+)\b(?!\s*\())",
         .sample = "#include <string>\n"
                   "int main()\n"
                   "{\n"
                   "\tstd::string s = \"abc\";\n"
                   "\tint n = s.size;\n"
                   "\treturn n;\n"
                   "}\n",
         .sampleLine = 5,
         .nearMisses = {"#include <string>\n"
                        "int main()\n"
                        "{\n"
                        "\tstd::string s = \"abc\";\n"
                        "\tint n = s.size();\n"
                        "\treturn n;\n"
                        "}\n"}},
        {.id = "value-from-void",
         .gnu = R"(return-statement with a value, in function returning 'void')",
         .clang = R"(void function '\w+' should not return a value)",
         .text = "The return on line {line} gives back a value, but its function is void: it gives nothing back. "
                 "Give the function the type of the value (int instead of void), or return without a value.",
         .glossary = "Return Type",
         .sample = "void twice(int a)\n"
                   "{\n"
                   "\treturn a * 2;\n"
                   "}\n"
                   "int main()\n"
                   "{\n"
                   "\ttwice(1);\n"
                   "\treturn 0;\n"
                   "}\n",
         .sampleLine = 3,
         .nearMisses = {"int twice(int a)\n"
                        "{\n"
                        "\treturn a * 2;\n"
                        "}\n"
                        "int main()\n"
                        "{\n"
                        "\ttwice(1);\n"
                        "\treturn 0;\n"
                        "}\n"}},
        {.id = "return-without-value",
         .gnu = R"(return-statement with no value, in function returning)",
         .clang = R"(non-void function '\w+' should return a value)",
         .text = "The return on line {line} gives back no value, but its function promises one (its type is not "
                 "void). Write the value after return, as in return 0;.",
         .glossary = "Return Type",
         .sample = "int twice(int a)\n"
                   "{\n"
                   "\treturn;\n"
                   "}\n"
                   "int main()\n"
                   "{\n"
                   "\treturn twice(1);\n"
                   "}\n",
         .sampleLine = 3,
         .nearMisses = {"void twice(int a)\n"
                        "{\n"
                        "\treturn;\n"
                        "}\n"
                        "int main()\n"
                        "{\n"
                        "\ttwice(1);\n"
                        "\treturn 0;\n"
                        "}\n"}},
        {.id = "assign-to-constant",
         .gnu = R"(assignment of read-only variable '([^']+)')",
         .clang = R"(cannot assign to variable '([^']+)' with const-qualified type)",
         .text = "Line {line} gives '{name}' a new value, but it was declared const, so its value cannot change. "
                 "Drop the const from its declaration, or use another variable.",
         .glossary = "Variable",
         .sample = "int main()\n"
                   "{\n"
                   "\tconst int limit = 10;\n"
                   "\tlimit = 20;\n"
                   "\treturn limit;\n"
                   "}\n",
         .sampleLine = 4,
         .nearMisses = {"int main()\n"
                        "{\n"
                        "\tconst char *word = \"hello\";\n"
                        "\tword[0] = 'H';\n"
                        "\treturn 0;\n"
                        "}\n"}},
        {.id = "change-constant-text",
         .gnu = R"(assignment of read-only location)",
         .clang = R"(read-only variable is not assignable)",
         .text = "Line {line} changes a character of text that cannot change: a text in double quotes, reached "
                 "through a pointer to const. To have text you can change, copy it into a char array "
                 "(char word[] = \"hello\";) or a string.",
         .glossary = nullptr,
         .sample = "int main()\n"
                   "{\n"
                   "\tconst char *word = \"hello\";\n"
                   "\tword[0] = 'H';\n"
                   "\treturn 0;\n"
                   "}\n",
         .sampleLine = 4,
         .nearMisses = {"int main()\n"
                        "{\n"
                        "\tchar word[] = \"hello\";\n"
                        "\tword[0] = 'H';\n"
                        "\treturn word[1];\n"
                        "}\n"}},
        {.id = "assign-to-array",
         .gnu = R"(invalid array assignment|incompatible types in assignment of '[^']*' to '[^']*\[\d*\]')",
         .clang = R"(array type '[^']+' is not assignable)",
         .text = "Line {line} assigns to a whole array with =, which C++ does not allow. Copy it element by element "
                 "in a loop, or for text use a string (std::string) instead of a char array.",
         .glossary = "Array",
         .sample = "int main()\n"
                   "{\n"
                   "\tint a[3] = {1, 2, 3};\n"
                   "\tint b[3];\n"
                   "\tb = a;\n"
                   "\treturn b[0];\n"
                   "}\n",
         .sampleLine = 5,
         .nearMisses = {"int main()\n"
                        "{\n"
                        "\tint a[3] = {1, 2, 3};\n"
                        "\tint b[3];\n"
                        "\tfor (int i = 0; i < 3; i++)\n"
                        "\t\tb[i] = a[i];\n"
                        "\treturn b[0];\n"
                        "}\n"}},
        // clang notes every candidate: the count is the mistake only when
        // no candidate failed for another reason.
        {.id = "argument-count",
         .gnu = R"(too (?:few|many) arguments to function)",
         .clang = R"(requires .*, but \d+ (?:arguments? )?(?:was|were) provided)",
         .text = "The call on line {line} passes a different number of values than the function has parameters. "
                 "Give it exactly one value for each parameter in its definition, in the same order.",
         .glossary = "Parameter",
         .veto = R"(note: candidate .*not viable: (?!requires))",
         .sample = "int add(int a, int b)\n"
                   "{\n"
                   "\treturn a + b;\n"
                   "}\n"
                   "int main()\n"
                   "{\n"
                   "\treturn add(1);\n"
                   "}\n",
         .sampleLine = 7,
         .nearMisses = {"int add(int a, int b)\n"
                        "{\n"
                        "\treturn a + b;\n"
                        "}\n"
                        "int add(int a, int b, int c)\n"
                        "{\n"
                        "\treturn a + b + c;\n"
                        "}\n"
                        "int main()\n"
                        "{\n"
                        "\treturn add(\"1\", 2);\n"
                        "}\n"}},
        {.id = "missing-return",
         .gnu = R"(no return statement in function returning non-void|control reaches end of non-void function)",
         .clang = R"(non-void function does not return a value)",
         .text = "The function that ends on line {line} promises a value (its return type is not void), but it can "
                 "reach its end without a return statement. Add return with a value on every way through it.",
         .glossary = "Return Type",
         .sample = "int sign(int a)\n"
                   "{\n"
                   "\tif (a > 0)\n"
                   "\t\treturn 1;\n"
                   "}\n"
                   "int main()\n"
                   "{\n"
                   "\treturn sign(1);\n"
                   "}\n",
         .sampleLine = 5,
         .nearMisses = {"int sign(int a)\n"
                        "{\n"
                        "\tif (a > 0)\n"
                        "\t\treturn 1;\n"
                        "\treturn 0;\n"
                        "}\n"
                        "int main()\n"
                        "{\n"
                        "\treturn sign(1);\n"
                        "}\n"}},
        // clang names the use; g++ (whose analysis needs -Og or -O1)
        // sometimes the declaration; for "sometimes uninitialized" clang's
        // note names the use.
        {.id = "uninitialised-declared",
         .gnu = R"('([^']+)' (?:is|may be) used uninitialized)",
         .clang = R"(variable '([^']+)' (?:is|may be) uninitialized when used)",
         .text = "'{name}', declared on line {line} without a value, is used before it is given one, so it holds "
                 "garbage. Give it a value where it is declared (for example = 0).",
         .glossary = "Garbage",
         .code = R"(\b)" TAVRIN_TYPE R"(\b[^;=]*\b{name}\s*[;,])",
         .sample = "#include <iostream>\n"
                   "int main()\n"
                   "{\n"
                   "\tint sum;\n"
                   "\tfor (int i = 0; i < 5; i++)\n"
                   "\t\tsum += i;\n"
                   "\tstd::cout << sum;\n"
                   "\treturn 0;\n"
                   "}\n",
         .sampleLine = 4,
         .nearMisses = {"#include <iostream>\n"
                        "int main()\n"
                        "{\n"
                        "\tint sum = 0;\n"
                        "\tfor (int i = 0; i < 5; i++)\n"
                        "\t\tsum += i;\n"
                        "\tstd::cout << sum;\n"
                        "\treturn 0;\n"
                        "}\n"}},
        {.id = "uninitialised",
         .gnu = R"('([^']+)' (?:is|may be) used uninitialized)",
         .clang = R"(variable '([^']+)' (?:is|may be) uninitialized when used|note: uninitialized use occurs here)",
         .text = "'{name}' is used on line {line} before it was given a value, so it holds garbage. Give it a value "
                 "where it is declared (for example = 0) or before this line.",
         .glossary = "Garbage",
         .where = Where::OwnLine,
         .sample = "int main()\n"
                   "{\n"
                   "\tint sum;\n"
                   "\tsum = sum + 1;\n"
                   "\treturn sum;\n"
                   "}\n",
         .sampleLine = 4,
         .nearMisses = {"#include <iostream>\n"
                        "int main()\n"
                        "{\n"
                        "\tint x, r;\n"
                        "\tstd::cin >> x;\n"
                        "\tif (x > 0)\n"
                        "\t\tr = 1;\n"
                        "\telse\n"
                        "\t\tr = 2;\n"
                        "\tstd::cout << r;\n"
                        "\treturn 0;\n"
                        "}\n"}},
        {.id = "missing-main",
         .gnu = R"(undefined reference to [`']main')",
         .clang = R"(undefined reference to [`']main')",
         .text = "The program has no function called main, so it has nowhere to start. Every program needs one, "
                 "written exactly main in small letters: int main().",
         .glossary = "Main",
         .sample = "int mian()\n"
                   "{\n"
                   "\treturn 0;\n"
                   "}\n",
         .sampleLine = 0,
         .nearMisses = {"int main()\n"
                        "{\n"
                        "\treturn 0;\n"
                        "}\n"}},
        {.id = "definition-differs",
         .gnu = R"(undefined reference to [`']([A-Za-z_]\w*)\()",
         .clang = R"(undefined reference to [`']([A-Za-z_]\w*)\()",
         .text = "The program calls {name} as its declaration above main says, but the function written below "
                 "has other parameter types (or another return type or name), so it is a different function and "
                 "the declared one has no body. Make the head of the definition the same as the declaration.",
         .glossary = "Function",
         .check = Check::FunctionDefined,
         .sample = "int add(int a, int b);\n"
                   "int main()\n"
                   "{\n"
                   "\treturn add(1, 2);\n"
                   "}\n"
                   "int add(double a, double b)\n"
                   "{\n"
                   "\treturn a + b;\n"
                   "}\n",
         .sampleLine = 0,
         .nearMisses = {"int add(int a, int b);\n"
                        "int main()\n"
                        "{\n"
                        "\treturn add(1, 2);\n"
                        "}\n"}},
        {.id = "function-without-body",
         .gnu = R"(undefined reference to [`']([A-Za-z_]\w*)\()",
         .clang = R"(undefined reference to [`']([A-Za-z_]\w*)\()",
         .text = "The program calls {name}, which is declared but never defined: nowhere does the function have a "
                 "body { ... }. Write the function, with the same head as its declaration.",
         .glossary = "Function",
         .check = Check::FunctionNotDefined,
         .sample = "int add(int a, int b);\n"
                   "int main()\n"
                   "{\n"
                   "\treturn add(1, 2);\n"
                   "}\n",
         .sampleLine = 0,
         .nearMisses = {"int add(int a, int b);\n"
                        "int main()\n"
                        "{\n"
                        "\treturn add(1, 2);\n"
                        "}\n"
                        "int add(int a, int b)\n"
                        "{\n"
                        "\treturn a + b;\n"
                        "}\n"}},
        // g++ says "this 'for' clause does not guard" both for a ';' right
        // after the head and for a body of two statements without braces.
        {.id = "empty-for-body",
         .gnu = R"(this 'for' clause does not guard)",
         .clang = R"(for loop has empty body)",
         .text = "The ';' at the end of line {line} is the whole body of the for loop: the loop repeats that "
                 "empty statement, and the block below it runs only once, after the loop. Remove that ';'.",
         .glossary = nullptr,
         .code = R"(\)\s*;\s*(?://.*)?$)",
         .sample = "int main()\n"
                   "{\n"
                   "\tint sum = 0;\n"
                   "\tfor (int i = 0; i < 10; i++);\n"
                   "\t{\n"
                   "\t\tsum += 1;\n"
                   "\t}\n"
                   "\treturn sum;\n"
                   "}\n",
         .sampleLine = 4,
         .nearMisses = {"int main()\n"
                        "{\n"
                        "\tint sum = 0;\n"
                        "\tfor (int i = 0; i < 10; i++)\n"
                        "\t{\n"
                        "\t\tsum += 1;\n"
                        "\t}\n"
                        "\treturn sum;\n"
                        "}\n"}},
        {.id = "empty-while-body",
         .gnu = R"(this 'while' clause does not guard)",
         .clang = R"(while loop has empty body)",
         .text = "The ';' at the end of line {line} is the whole body of the while loop. That empty statement "
                 "changes nothing, so once the condition is true it stays true and the loop never ends. Remove "
                 "that ';'.",
         .glossary = nullptr,
         .code = R"(\)\s*;\s*(?://.*)?$)",
         .sample = "int main()\n"
                   "{\n"
                   "\tint n = 10;\n"
                   "\twhile (n > 0);\n"
                   "\t{\n"
                   "\t\tn--;\n"
                   "\t}\n"
                   "\treturn n;\n"
                   "}\n",
         .sampleLine = 4,
         .nearMisses = {"int main()\n"
                        "{\n"
                        "\tint n = 10;\n"
                        "\tdo\n"
                        "\t{\n"
                        "\t\tn--;\n"
                        "\t} while (n > 0);\n"
                        "\treturn n;\n"
                        "}\n"}},
        {.id = "empty-if-body",
         .gnu = R"(this 'if' clause does not guard)",
         .clang = R"(if statement has empty body)",
         .text = "The ';' at the end of line {line} is the whole body of the if, so the block below it is not "
                 "part of the if and always runs, whatever the condition. Remove that ';'.",
         .glossary = nullptr,
         .code = R"(\)\s*;\s*(?://.*)?$)",
         .sample = "int main()\n"
                   "{\n"
                   "\tint n = 10;\n"
                   "\tif (n > 20);\n"
                   "\t{\n"
                   "\t\tn = 0;\n"
                   "\t}\n"
                   "\treturn n;\n"
                   "}\n",
         .sampleLine = 4,
         .nearMisses = {"int main()\n"
                        "{\n"
                        "\tint n = 10;\n"
                        "\tif (n > 20)\n"
                        "\t\tn = 0;\n"
                        "\treturn n;\n"
                        "}\n"}},
        // g++ notes the statement that only looks guarded; clang warns on it.
        {.id = "missing-braces",
         .gnu = R"(note: \.\.\.this statement, but the latter is misleadingly indented as if it were guarded by the '(\w+)')",
         .clang = R"(misleading indentation; statement is not part of the previous '(\w+)')",
         .text = "Line {line} is indented as if it belonged to the {name} above it, but without braces only the one "
                 "statement right after the {name}'s head does. Put braces { } around all the statements that "
                 "belong to the {name}.",
         .where = Where::OwnLine,
         .code = R"(!\)\s*;\s*(?://.*)?$)",
         .sample = "#include <iostream>\n"
                   "int main()\n"
                   "{\n"
                   "\tint sum = 0;\n"
                   "\tfor (int i = 0; i < 3; i++)\n"
                   "\t\tsum += i;\n"
                   "\t\tstd::cout << sum << std::endl;\n"
                   "\treturn 0;\n"
                   "}\n",
         .sampleLine = 7,
         .nearMisses = {"#include <iostream>\n"
                        "int main()\n"
                        "{\n"
                        "\tint sum = 0;\n"
                        "\tfor (int i = 0; i < 3; i++) {\n"
                        "\t\tsum += i;\n"
                        "\t\tstd::cout << sum << std::endl;\n"
                        "\t}\n"
                        "\treturn 0;\n"
                        "}\n"}},
        // Warnings a beginner must not pass over.
        {.id = "call-without-parentheses",
         .gnu = R"(statement is a reference, not call, to function '([^']+)')",
         .clang = R"(expression result unused)",
         .text = "Line {line} names the function {name} but does not call it: a call needs parentheses, even "
                 "without values to pass: {name}();.",
         .glossary = "Function",
         .code = R"(^\s*(\w+)\s*;)",
         .check = Check::FunctionDefined,
         .sample = "#include <iostream>\n"
                   "void greet()\n"
                   "{\n"
                   "\tstd::cout << \"Hi\";\n"
                   "}\n"
                   "int main()\n"
                   "{\n"
                   "\tgreet;\n"
                   "\treturn 0;\n"
                   "}\n",
         .sampleLine = 8,
         .nearMisses = {"int main()\n"
                        "{\n"
                        "\tint greet = 1;\n"
                        "\tgreet;\n"
                        "\treturn 0;\n"
                        "}\n"}},
        {.id = "unused-result",
         .gnu = R"(statement has no effect)",
         .clang = R"(expression result unused)",
         .text = "Line {line} works out a value and then drops it: nothing is stored or printed. To keep it, assign "
                 "it to a variable, as in sum = n1 + n2;.",
         .glossary = "Variable",
         .code = R"(!^\s*\w+\s*;|^\s*\}?\s*else\s*\()",
         .sample = "int main()\n"
                   "{\n"
                   "\tint n1 = 1, n2 = 2;\n"
                   "\tn1 + n2;\n"
                   "\treturn n1;\n"
                   "}\n",
         .sampleLine = 4,
         .nearMisses = {"#include <iostream>\n"
                        "void greet()\n"
                        "{\n"
                        "\tstd::cout << \"Hi\";\n"
                        "}\n"
                        "int main()\n"
                        "{\n"
                        "\tgreet;\n"
                        "\treturn 0;\n"
                        "}\n"}},
        {.id = "arrays-compared",
         .gnu = R"(comparison between two arrays)",
         .clang = R"(array comparison always evaluates to (?:false|true))",
         .text = "Line {line} compares two arrays with ==, which compares where they are in memory, never their "
                 "contents, so it is never true. Compare text in char arrays with strcmp(a, b) == 0 (from "
                 "<cstring>), or use strings, which == compares by content.",
         .glossary = "Array",
         .sample = "int main()\n"
                   "{\n"
                   "\tchar a[10] = \"yes\", b[10] = \"yes\";\n"
                   "\tif (a == b)\n"
                   "\t\treturn 1;\n"
                   "\treturn 0;\n"
                   "}\n",
         .sampleLine = 4,
         .nearMisses = {"#include <cstring>\n"
                        "int main()\n"
                        "{\n"
                        "\tchar a[10] = \"yes\", b[10] = \"yes\";\n"
                        "\tif (std::strcmp(a, b) == 0)\n"
                        "\t\treturn 1;\n"
                        "\treturn 0;\n"
                        "}\n"}},
        {.id = "chained-comparison",
         .gnu = R"(comparisons like 'X<=Y<=Z' do not have their mathematical meaning|comparison of constant '[^']+' with boolean expression is always)",
         .clang = R"(result of comparison of constant .+ with expression of type 'bool' is always)",
         .text = "Line {line} chains two comparisons, as in 1 < x < 5. C++ works out 1 < x first, which gives "
                 "true or false (1 or 0), and compares that with 5. Write both comparisons joined by &&: "
                 "1 < x && x < 5.",
         .glossary = "Operator",
         .code = R"([<>]=?[^<>;&|]*[<>]=?)",
         .sample = "int main()\n"
                   "{\n"
                   "\tint x = 3;\n"
                   "\tif (1 < x < 5)\n"
                   "\t\treturn 1;\n"
                   "\treturn 0;\n"
                   "}\n",
         .sampleLine = 4,
         .nearMisses = {"int main()\n"
                        "{\n"
                        "\tint x = 3;\n"
                        "\tif (1 < x && x < 5)\n"
                        "\t\treturn 1;\n"
                        "\treturn 0;\n"
                        "}\n"}},
        {.id = "sizeof-array-parameter",
         .gnu = R"('sizeof' on array function parameter '([^']+)')",
         .clang = R"(sizeof on array function parameter will return size of)",
         .text = "Line {line} takes sizeof of an array parameter. A function receives only the address of the "
                 "array's first element, so sizeof gives the size of that address, not of the array. Pass the "
                 "number of elements as a parameter of its own.",
         .glossary = "Array",
         .sample = "int count(int a[])\n"
                   "{\n"
                   "\treturn sizeof(a) / sizeof(a[0]);\n"
                   "}\n"
                   "int main()\n"
                   "{\n"
                   "\tint a[5] = {1, 2, 3, 4, 5};\n"
                   "\treturn count(a);\n"
                   "}\n",
         .sampleLine = 3,
         .nearMisses = {"int main()\n"
                        "{\n"
                        "\tint a[5] = {1, 2, 3, 4, 5};\n"
                        "\treturn sizeof(a) / sizeof(a[0]);\n"
                        "}\n"}},
        {.id = "address-of-local-returned",
         .gnu = R"(address of local variable '([^']+)' returned)",
         .clang = R"(address of stack memory associated with local variable '([^']+)' returned)",
         .text = "Line {line} returns the address of '{name}', a local variable, which is gone as soon as the "
                 "function returns: the caller gets an address of nothing. Return the value itself instead of "
                 "its address.",
         .glossary = nullptr,
         .sample = "int *make()\n"
                   "{\n"
                   "\tint local = 5;\n"
                   "\treturn &local;\n"
                   "}\n"
                   "int main()\n"
                   "{\n"
                   "\treturn 0;\n"
                   "}\n",
         .sampleLine = 4,
         .nearMisses = {"int *make()\n"
                        "{\n"
                        "\tstatic int kept = 5;\n"
                        "\treturn &kept;\n"
                        "}\n"
                        "int main()\n"
                        "{\n"
                        "\treturn *make();\n"
                        "}\n"}},
    };
    // Several entries share identical gnu and clang patterns, so only their other fields can tell
    // them apart. For example, foreign-header and missing-header differ only in that
    // foreign-header has a code pattern. The two undeclared entries differ by NameSeenBefore
    // against NameNotSeenBefore, the two function-definition entries by BracesBalanced against
    // BracesUnbalanced, and the two linker entries by FunctionDefined against FunctionNotDefined.
    // In each pair the near miss is the other entry's sample, or close to it. So a change to one
    // entry's code pattern or check has to keep it distinct from its partner.
    return all;
}

// Gives the shared table of standard names and the headers that declare them. It is built once and
// returned by reference, like the other accessors.
const std::vector<LibraryName> &libraryNames()
{
    // There are 40 entries and no name appears twice. The second field is a header name without
    // angle brackets or .h; the missing-include text wraps its {header} in <>. For that rule's
    // sample, sqrt is listed under cmath, so the text would read "#include <cmath>". The third
    // field is nullptr or another header file name: for most names it is the .h form, and for swap
    // it is algorithm. Names such as fixed are listed under the header that declares them
    // (iostream) and not under iomanip.
    static const std::vector<LibraryName> all = {
        {"cout", "iostream", "iostream.h"},   {"cin", "iostream", "iostream.h"},
        {"endl", "iostream", "iostream.h"},   {"cerr", "iostream", "iostream.h"},
        {"string", "string", nullptr},        {"getline", "string", nullptr},
        {"to_string", "string", nullptr},     {"stoi", "string", nullptr},
        {"vector", "vector", nullptr},        {"setw", "iomanip", "iomanip.h"},
        {"setprecision", "iomanip", "iomanip.h"}, {"fixed", "iostream", "iostream.h"},
        {"strlen", "cstring", "string.h"},    {"strcpy", "cstring", "string.h"},
        {"strcmp", "cstring", "string.h"},    {"strcat", "cstring", "string.h"},
        {"sqrt", "cmath", "math.h"},          {"pow", "cmath", "math.h"},
        {"fabs", "cmath", "math.h"},          {"floor", "cmath", "math.h"},
        {"ceil", "cmath", "math.h"},          {"round", "cmath", "math.h"},
        {"sin", "cmath", "math.h"},           {"cos", "cmath", "math.h"},
        {"fmod", "cmath", "math.h"},          {"rand", "cstdlib", "stdlib.h"},
        {"srand", "cstdlib", "stdlib.h"},     {"exit", "cstdlib", "stdlib.h"},
        {"time", "ctime", "time.h"},          {"sort", "algorithm", nullptr},
        {"swap", "utility", "algorithm"},     {"max", "algorithm", nullptr},
        {"min", "algorithm", nullptr},        {"ifstream", "fstream", "fstream.h"},
        {"ofstream", "fstream", "fstream.h"}, {"isdigit", "cctype", "ctype.h"},
        {"isalpha", "cctype", "ctype.h"},     {"toupper", "cctype", "ctype.h"},
        {"tolower", "cctype", "ctype.h"},     {"INT_MAX", "climits", "limits.h"},
    };
    return all;
}

// Returns one struct of texts for run-time faults. The long texts begin in lower case ("line
// {line} ..."), so they read as the end of a sentence that other text begins. The short* fields
// give a brief phrase for the same faults. Like the other accessors, it builds the struct once and
// returns a reference.
const FaultTexts &faultTexts()
{
    // Every gap is a placeholder in braces, and each field uses its own set: for example {verb},
    // {array}, {index}, {count} and {last} in indexPastEnd, and {a}, {op}, {b}, {type} and {max}
    // in overflow. indexPastEnd reads correctly only when {last} is one less than {count}: for 10
    // elements it gives "numbered 0 to 9" and "< 10, not <= 10". overflow and shortOverflow write
    // "an {type}" and "an {name}", which fits a type that begins with a vowel sound, such as int.
    // useAfterDelete and useAfterMove share {freedLine}. shortMemory has no long partner among
    // these fields.
    static const FaultTexts texts = {
        .indexPastEnd = "line {line} {verb} {array}[{index}], but {array} has {count} elements, numbered 0 to {last}. "
                        "Check the condition of the loop that counts the index: < {count}, not <= {count}.",
        .indexPastEndOfVector = "line {line} uses an element of {array} past its end: with n elements, {array} "
                                "has them numbered 0 to n - 1. Check the index, or the loop's condition "
                                "(< {array}.size(), not <=).",
        .indexBeforeStart = "line {line} uses {array}[{index}], but the elements of {array} are numbered from 0: "
                            "there is none before [0].",
        .overflow = "line {line} works out {a} {op} {b}, but the result does not fit in an {type} (the largest is "
                    "{max}), so it would come out wrong. Use a larger type, such as long long (up to "
                    "9223372036854775807), or smaller numbers.",
        .useAfterDelete = "line {line} uses memory that line {freedLine} gave back with delete. After delete the "
                          "pointer points to nothing the program owns: use the memory only before the delete, "
                          "and set the pointer to nullptr after it.",
        .useAfterMove = "line {line} uses a vector's element through a reference or pointer taken before line "
                        "{freedLine} made the vector grow. A vector that grows moves its elements to new memory, so "
                        "the old reference points to memory given back. Take it again after adding, or use an index.",
        .deadLocal = "line {line} uses the local variable {name} of a function that has already returned; it no "
                     "longer exists. Return its value, not its address.",
        .nullPointer = "line {line} follows a pointer that points to nothing (nullptr) with * or ->. Give the "
                       "pointer the address of a real variable first, or check it for nullptr before using it.",
        .badMemory = "line {line} uses memory the program does not own, through a pointer that was never given "
                     "the address of a real variable (or one far past the end of its array).",
        .divisionByZero = "line {line} divides a whole number by zero (with / or %), which has no answer. Check the "
                          "divisor before dividing, as in if (b != 0).",
        .recursion = "the function {function} calls itself without end (line {line}) until there is no memory left "
                     "for more calls. A function that calls itself needs a case in which it stops, and each call "
                     "must come closer to that case.",
        .missingReturn = "the function {function} (line {line}) reached its end without a return, so the value it "
                         "gives back is garbage. Add return with a value on every way through it.",
        .other = "the checks stopped the program at line {line}: {summary}.",
        .shortIndex = "index past the end of {array}",
        .shortOverflow = "a number too large for an {name}",
        .shortFreed = "memory used after delete",
        .shortMoved = "a vector's element used after the vector grew",
        .shortDeadLocal = "{name} used after its function returned",
        .shortNull = "a null pointer followed",
        .shortBadMemory = "memory the program does not own",
        .shortDivision = "division by zero",
        .shortRecursion = "{function} calls itself without end",
        .shortMissingReturn = "{function} ended without a return",
        .shortOther = "{name}",
        .shortMemory = "more memory than Tavrin allows",
    };
    return texts;
}

// Pairs a signal name, written as text, with a message for a program that the signal ended. A name
// not in the list has no entry here. Each of the six messages, like kOutOfMemory below, ends with
// the same sentence pointing to Step Through (F10).
const std::vector<Ending> &endings()
{
    // These are the standard POSIX meanings. SIGSEGV is an invalid memory access, and SIGFPE an
    // arithmetic fault such as integer division by zero. SIGABRT comes from abort(), which
    // std::terminate calls when, for example, an out_of_range or bad_alloc exception is not
    // caught. SIGXFSZ and SIGXCPU are sent when the file-size and processor-time limits are
    // exceeded. SIGKILL cannot be caught and is often sent by the Linux out-of-memory killer. The
    // SIGXFSZ message also names the program's own limit on file writes, which is why its wording
    // differs from the SIGXCPU one.
    static const std::vector<Ending> all = {
        {"SIGSEGV",
         "The program used memory it does not own, so it was stopped. In a beginner's program that is "
         "usually an array element past the end (an array of 10 ends at [9]) or a pointer that was never "
         "given an address. Step Through (F10) shows the line where it happened."},
        {"SIGFPE",
         "The program divided a whole number by zero (with / or %), which has no answer, so it was stopped. "
         "Check the divisor before dividing. Step Through (F10) shows the line where it happened."},
        {"SIGABRT",
         "The program stopped itself because an operation failed that it could not carry on from: for "
         "example a std::string or vector operation at a position past the end, or memory exhausted. Step "
         "Through (F10) shows the line where it happened."},
        {"SIGXFSZ",
         "The program wrote more to a file than Tavrin allows, so it was stopped: usually a loop that keeps "
         "writing and never ends. Step Through (F10) shows the line where it happened."},
        {"SIGXCPU",
         "The program was stopped for using more processor time than the system allows it: usually a loop "
         "that never ends. Step Through (F10) shows the line where it happened."},
        {"SIGKILL",
         "The program was ended from outside: most often by the system, when the computer runs short of "
         "memory and a program keeps asking for more, for example a loop that keeps adding to a string or "
         "vector. Step Through (F10) shows the line where it happened."},
    };
    return all;
}

// Kept apart from endings(), so it is not found by a signal name. It is on the same subject as the
// shortMemory text in faultTexts(). It ends with the same Step Through sentence as the endings.
const char *const kOutOfMemory =
    "The program asked for more memory than Tavrin allows, so it was stopped: usually a loop that keeps "
    "adding to a string or vector, or keeps asking for memory with new or malloc, and never ends. Step "
    "Through (F10) shows the line where it happened.";

} // namespace explanations
