// This program extracts a substring from a string.

#include <iostream>
#include <string>
using namespace std;

void main()
{
	string s = "This is just an example";	// the whole string
	string sub;				// will hold the part we extract

	sub = s.substr(8,15);			// 15 characters, starting at position 8 (counting starts at 0)

	cout << "The string is [ " << s << " ]" << endl;
	cout << "The substring starting at position 8 with length 15 is [ " << sub << " ]" << endl << endl;
}
