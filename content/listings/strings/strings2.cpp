// This program gets the position of the substring held in find_s
// within the string s.

#include <iostream>
#include <string>
using namespace std;
// The line above should be included whenever the string library is used.

void main()
{
	string s = "This is just an example";	// the string to search
	string find_s = "just";			// the substring to look for
	int position;

	position = s.find(find_s);		// find() gives the position of the first match; counting starts at 0

	cout << "The string is [ " << s << " ]" << endl;
	cout << "The substring [ " << find_s << " ] was found at position " << position << endl;
}
