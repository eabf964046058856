/*
	The switch statement: a more efficient 'Selection' structure
	than a long chain of if...else statements.
*/

#include <iostream.h>

void main()
{
	char response;	// the letter the user types

	cout << "Make a selection ";
	cin >> response;

	switch (response)
	{
		// case 'a' displays "You entered A"
		case 'a':
			cout << "You entered A" << endl;
			// break stops the program from going on to the other cases
			break;
		// case 'b' displays "You entered B"
		case 'b':
			cout << "You entered B" << endl;
			break;
		// any other letter displays "Invalid response"
		default:
			cout << "Invalid response" << endl << endl;
	}
}
