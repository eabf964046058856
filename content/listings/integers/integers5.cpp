/*
	Asks the user for a first and a last number,
	then displays all the numbers in between.
*/

#include<iostream.h>

void main()
{
	int first, last;

	cout << "Enter first and last numbers (e.g. 5 10) ";
	cin >> first;       // the number before the blank
	cin >> last;        // the number after the blank
	cout << endl << endl;

	// print each number followed by a tab, all on one line
	while (first <= last)
	{
		cout << first << "\t";
		first++;
	}
	cout << endl;
}
