/* This program shows how to use nested if statements. */

#include <string>
#include <iostream>
using namespace std;

void main()
{
	int n;

	cout << "Enter value for n" << endl;
	cin >> n;

	// Don't be frightened by the nesting: follow the logic one if at a time
	if (n > 8)
		cout << "8 < n" << endl;
	else
		if (n > 5)	// we only get here when n <= 8
			cout << "5 < n <=8" << endl;
		else
			if (n > 2)	// we only get here when n <= 5
				cout << "2 < n <=5" << endl;
			else
				cout << "n <=2" << endl;
}
