// This program reverses the string s.

#include<iostream>
#include<string>
using namespace std;

void main()
{
	string s = "How are you today?";	// the string to reverse
	string reverse;				// starts empty and is built up one character at a time
	char letter;				// holds one character of s

	// start at the last character (its index is the length minus 1) and count down to 0
	for (int n = s.length() - 1; n >= 0; n--)
	{
		letter = s.at(n);		// at() gives the character at index n
		reverse += letter;		// += adds the character to the end of reverse
	}

	cout << "Original: " << s << endl;
	cout << "Reverse: " << reverse << endl;
}
