/*
	Reads numbers from the user and displays them in reversed order.
	The user first says how many numbers there will be (up to 50),
	then enters them one by one.
*/

#include <iostream>
#include <string>
using namespace std;

void main()
{
	const int max_user=50;      // the array can hold at most 50 numbers
	int numbers[max_user];      // the numbers entered
	int howMany;                // how many numbers the user wants

	cout << "How many numbers would you like? (1 to 50)" << endl;
	cin >> howMany;

	// the array has room for max_user numbers only
	if (howMany > max_user)
	{
		cout << "Number must be 50 or less" << endl;
		return;                 // leave main: too many numbers
	}

	// read the numbers; i+1 is shown so that the first number is 1
	int i = 0;
	while (i < howMany)
	{
		cout << "Enter number " << i+1 << endl;
		cin >> numbers[i];
		i++;
	}

	// show them from the last one back to the first one
	cout << endl;
	cout << "OUTPUT -In Reversed Order: ";
	i = howMany - 1;            // the index of the last number
	while (i >= 0)
	{
		cout << numbers[i] << "\t";
		i--;
	}
	cout << endl;
}
