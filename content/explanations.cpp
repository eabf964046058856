#include "explanations.h"

namespace explanations {

const char *const kPrefix = "Explanation: ";
const char *const kGlossaryRef = " See \"%1\" in the glossary.";

// The patterns were taken from what g++ 12 and clang++ 14 say under
// -std=c++17 -Wall; every sample below is compiled with both by the tests,
// so a compiler that words a message differently fails a test.
const std::vector<Rule> &rules()
{
    static const std::vector<Rule> all = {
        // Before anything else: a comment that never ends hides the rest.
        {"unterminated-comment",
         R"(error: unterminated comment)",
         R"(error: unterminated /\* comment)",
         "The comment that starts on line {line} with /* is never closed, so the compiler takes the whole "
         "rest of the program for comment. End it with */ (not //).",
         "Comment", Where::AtLine, false,
         "/* Adds two numbers //\n"
         "int main()\n"
         "{\n"
         "\treturn 0;\n"
         "}\n",
         1},
        {"missing-header",
         R"(fatal error: (\S+): No such file or directory)",
         R"(fatal error: '([^']+)' file not found)",
         "There is no header called {name}, so the #include on line {line} fails. Check its spelling: the "
         "usual ones are <iostream>, <string> and <cmath>.",
         nullptr, Where::AtLine, false,
         "#include <iostream.c>\n"
         "int main()\n"
         "{\n"
         "\treturn 0;\n"
         "}\n",
         1},
        {"missing-semicolon",
         R"(error: expected (?:',' or )?';')",
         R"(error: expected ';')",
         "A ';' is missing at the end of line {line}: every statement and declaration ends with one. (The "
         "compiler often notices only on the next line, when something new begins.)",
         nullptr, Where::StatementBefore, false,
         "#include <iostream>\n"
         "int main()\n"
         "{\n"
         "\tint a = 1\n"
         "\tstd::cout << a;\n"
         "\treturn 0;\n"
         "}\n",
         4},
        // Standard names before other unknown names, and before code
        // outside a function ('cout' as a type).
        {"standard-name",
         R"('(cout|cin|endl|string)' (?:was not declared in this scope|is not a member of 'std'|(?<='string' )does not name a type))",
         R"((?:use of undeclared identifier|no member named) '(cout|cin|endl|string|std)'|unknown type name '(string)')",
         "'{name}' on line {line} comes from the standard library, and the compiler does not know it here. "
         "The program needs the #include of its header at the top (<iostream> for cout, cin and endl, "
         "<string> for string), and std:: before the name or \"using namespace std;\" after the includes.",
         "Cout", Where::AtLine, false,
         "#include <iostream>\n"
         "int main()\n"
         "{\n"
         "\tcout << \"Hello\";\n"
         "\treturn 0;\n"
         "}\n",
         4},
        {"undeclared",
         R"('([^']+)' was not declared in this scope)",
         R"(use of undeclared identifier '([^']+)')",
         "The compiler does not know the name '{name}' used on line {line}. Check its spelling (capitals "
         "count), that it is declared before this line and in this block or an enclosing one, and whether "
         "text meant to be printed is missing its double quotes.",
         "Variable", Where::AtLine, false,
         "int main()\n"
         "{\n"
         "\tint total = 0;\n"
         "\treturn totl;\n"
         "}\n",
         4},
        {"outside-function",
         R"(does not name a type|error: expected unqualified-id)",
         R"(unknown type name|error: expected unqualified-id|requires a type specifier for all declarations)",
         "Line {line} is outside any function, where only declarations may stand. Statements such as cout, "
         "cin, if or loops belong between the braces of a function such as int main() { ... }: look for a "
         "missing function head or an extra '}' above this line.",
         "Function", Where::AtLine, true,
         "#include <iostream>\n"
         "int year;\n"
         "std::cout << year;\n"
         "int main()\n"
         "{\n"
         "\treturn 0;\n"
         "}\n",
         3},
        {"function-inside-function",
         R"(a function-definition is not allowed here)",
         R"(function definition is not allowed here)",
         "A new function begins on line {line} while the one before it is still open: its closing '}' is "
         "missing. Add the '}' that ends the function above.",
         "Function", Where::AtLine, false,
         "int twice(int a)\n"
         "{\n"
         "\treturn 2 * a;\n"
         "\n"
         "int main()\n"
         "{\n"
         "\treturn twice(2);\n"
         "}\n",
         6},
        {"missing-closing-brace",
         R"(expected '\}' at end of input)",
         R"(error: expected '\}'$)",
         "The program ends on line {line} while a '{' is still open (the compiler's note names it). Every "
         "'{' needs its own '}': add the one missing, usually at the end of a loop, an if or a function.",
         nullptr, Where::AtLine, false,
         "int main()\n"
         "{\n"
         "\tif (1 > 0) {\n"
         "\t\treturn 1;\n"
         "\treturn 0;\n"
         "}\n",
         6},
        {"extra-closing-brace",
         R"(expected declaration before '\}' token)",
         R"(extraneous closing brace)",
         "The '}' on line {line} has nothing left to close: an earlier '}' already ended the function. "
         "Remove the extra '}'.",
         nullptr, Where::AtLine, false,
         "int main()\n"
         "{\n"
         "\treturn 0;\n"
         "}\n"
         "}\n",
         5},
        {"unterminated-string",
         R"(missing terminating " character)",
         R"(missing terminating '"' character)",
         "The text in double quotes on line {line} has no closing '\"' on that line. A string must end on "
         "the line it starts on: add the closing quote, or join a string that was split over two lines.",
         nullptr, Where::AtLine, false,
         "#include <iostream>\n"
         "int main()\n"
         "{\n"
         "\tstd::cout << \"Hello;\n"
         "\treturn 0;\n"
         "}\n",
         4},
        {"unterminated-char",
         R"(missing terminating ' character)",
         R"(missing terminating ' character)",
         "The character in single quotes on line {line} has no closing quote. A char is one character "
         "between two single quotes, like 'y'.",
         "Data Type", Where::AtLine, false,
         "int main()\n"
         "{\n"
         "\tchar c = 'y;\n"
         "\treturn c;\n"
         "}\n",
         3},
        {"assignment-in-condition",
         R"(suggest parentheses around assignment used as truth value)",
         R"(using the result of an assignment as a condition without parentheses)",
         "The condition on line {line} uses '=', which stores a value, where '==', which compares two "
         "values, was probably meant. Write == to compare.",
         "Operator", Where::AtLine, false,
         "int main()\n"
         "{\n"
         "\tint a = 0;\n"
         "\tif (a = 5)\n"
         "\t\treturn 1;\n"
         "\treturn 0;\n"
         "}\n",
         4},
        {"cout-with-extraction",
         R"(no match for 'operator>>' \(operand types are 'std::(?:basic_)?ostream)",
         R"(could not match 'basic_istream' against 'basic_ostream')",
         "Line {line} uses >> with cout. Output goes to cout with <<, as in cout << \"Sum\"; >> is for "
         "reading with cin.",
         "Cout", Where::AtLine, false,
         "#include <iostream>\n"
         "int main()\n"
         "{\n"
         "\tstd::cout >> \"Hello\";\n"
         "\treturn 0;\n"
         "}\n",
         4},
        {"cin-with-insertion",
         R"(no match for 'operator<<' \(operand types are 'std::(?:basic_)?istream)",
         R"(could not match 'basic_ostream' against 'basic_istream')",
         "Line {line} uses << with cin. Input is read from cin with >>, as in cin >> n; << is for output "
         "with cout.",
         "Operator", Where::AtLine, false,
         "#include <iostream>\n"
         "int main()\n"
         "{\n"
         "\tint n;\n"
         "\tstd::cin << n;\n"
         "\treturn 0;\n"
         "}\n",
         5},
        {"string-in-single-quotes",
         R"(character constant too long for its type|multi-character character constant)",
         R"(character constant too long for its type|multi-character character constant)",
         "Line {line} has several characters between single quotes. Single quotes hold exactly one "
         "character ('y'); a string of text goes between double quotes (\"yes\").",
         "Data Type", Where::AtLine, false,
         "#include <iostream>\n"
         "int main()\n"
         "{\n"
         "\tstd::cout << 'Hello';\n"
         "\treturn 0;\n"
         "}\n",
         4},
        {"char-compared-to-string",
         R"(comparison between pointer and integer)",
         R"(comparison between pointer and integer)",
         "Line {line} compares a single character (or a number) with text in double quotes. A char is "
         "compared with a character in single quotes: answer == 'y'.",
         "Data Type", Where::AtLine, false,
         "int main()\n"
         "{\n"
         "\tchar answer = 'y';\n"
         "\tif (answer == \"y\")\n"
         "\t\treturn 1;\n"
         "\treturn 0;\n"
         "}\n",
         4},
        {"assign-to-constant",
         R"(assignment of read-only (?:variable|location) '([^']+)')",
         R"(cannot assign to variable '([^']+)' with const-qualified type)",
         "Line {line} gives '{name}' a new value, but it was declared const, so its value cannot change. "
         "Drop the const from its declaration, or use another variable.",
         "Variable", Where::AtLine, false,
         "int main()\n"
         "{\n"
         "\tconst int limit = 10;\n"
         "\tlimit = 20;\n"
         "\treturn limit;\n"
         "}\n",
         4},
        {"assign-to-array",
         R"(invalid array assignment|incompatible types in assignment of '[^']*' to '[^']*\[\d*\]')",
         R"(array type '[^']+' is not assignable)",
         "Line {line} assigns to a whole array with =, which C++ does not allow. Copy it element by element "
         "in a loop, or for text use a string (std::string) instead of a char array.",
         "Array", Where::AtLine, false,
         "int main()\n"
         "{\n"
         "\tint a[3] = {1, 2, 3};\n"
         "\tint b[3];\n"
         "\tb = a;\n"
         "\treturn b[0];\n"
         "}\n",
         5},
        {"argument-count",
         R"(too (?:few|many) arguments to function)",
         R"(requires .*, but \d+ (?:arguments? )?(?:was|were) provided)",
         "The call on line {line} passes a different number of values than the function has parameters. "
         "Give it exactly one value for each parameter in its definition, in the same order.",
         "Parameter", Where::AtLine, false,
         "int add(int a, int b)\n"
         "{\n"
         "\treturn a + b;\n"
         "}\n"
         "int main()\n"
         "{\n"
         "\treturn add(1);\n"
         "}\n",
         7},
        {"missing-return",
         R"(no return statement in function returning non-void|control reaches end of non-void function)",
         R"(non-void function does not return a value)",
         "The function that ends on line {line} promises a value (its return type is not void), but it can "
         "reach its end without a return statement. Add return with a value on every way through it.",
         "Return Type", Where::AtLine, false,
         "int sign(int a)\n"
         "{\n"
         "\tif (a > 0)\n"
         "\t\treturn 1;\n"
         "}\n"
         "int main()\n"
         "{\n"
         "\treturn sign(1);\n"
         "}\n",
         5},
        {"uninitialised",
         R"('([^']+)' (?:is|may be) used uninitialized)",
         R"(variable '([^']+)' (?:is|may be) uninitialized when used|variable '([^']+)' is used uninitialized whenever)",
         "'{name}' is used on line {line} before it was given a value, so it holds garbage. Give it a value "
         "where it is declared (for example = 0) or before this line.",
         "Garbage", Where::AtLine, false,
         "int main()\n"
         "{\n"
         "\tint sum;\n"
         "\tsum = sum + 1;\n"
         "\treturn sum;\n"
         "}\n",
         4},
        {"missing-main",
         R"(undefined reference to [`']main')",
         R"(undefined reference to [`']main')",
         "The program has no function called main, so it has nowhere to start. Every program needs one, "
         "written exactly main in small letters: int main().",
         "Main", Where::AtLine, false,
         "int mian()\n"
         "{\n"
         "\treturn 0;\n"
         "}\n",
         0},
        {"empty-loop-body",
         R"(this '(?:for|while|if)' clause does not guard)",
         R"((?:for loop|while loop|if statement) has empty body)",
         "The ';' at the end of line {line} is the whole body of the loop or if, so the block below it runs "
         "only once, on its own. Remove that ';'.",
         nullptr, Where::AtLine, false,
         "int main()\n"
         "{\n"
         "\tint sum = 0;\n"
         "\tfor (int i = 0; i < 10; i++);\n"
         "\t{\n"
         "\t\tsum += 1;\n"
         "\t}\n"
         "\treturn sum;\n"
         "}\n",
         4},
        {"unused-result",
         R"(statement has no effect)",
         R"(expression result unused)",
         "Line {line} works out a value and then drops it: nothing is stored or printed. To keep it, assign "
         "it to a variable, as in sum = n1 + n2;.",
         "Variable", Where::AtLine, false,
         "int main()\n"
         "{\n"
         "\tint n1 = 1, n2 = 2;\n"
         "\tn1 + n2;\n"
         "\treturn n1;\n"
         "}\n",
         4},
    };
    return all;
}

const std::vector<Ending> &endings()
{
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

const char *const kOutOfMemory =
    "The program asked for more memory than Tavrin allows, so it was stopped: usually a loop that keeps "
    "adding to a string or vector, or keeps asking for memory with new or malloc, and never ends. Step "
    "Through (F10) shows the line where it happened.";

} // namespace explanations
