// This program finds the length of the string s.

#include <iostream>
#include <string>
using namespace std;
// The line above should be included whenever the string library is used.

void main()
{
	string s = "This is just an example";	// the string to measure
	int length;				// the number of characters in s

	length = s.length();			// length() counts every character, blanks too

	cout << "The first example string [ " << s << " ] has " << length << " characters." << endl;
}
