/*
This program displays a table of three columns.
The first column lists the numbers from 1 to 12,
the second column the square of each number
and the third column the cube of each number.
*/

#include<iostream.h>

void main()
{
	const int MAX=12;	// a constant: the maximum number, it does not change
	int number = 1;		// the number shown in the first column

	while (number <= MAX)	// one row of the table for each number up to MAX
	{
		cout.setf(ios::left);	// values are left-aligned in their fields
		cout.width(5);		// the next value gets a field of 5 places
		cout << number;
		cout.width(5);
		cout << number*number;			// the square
		cout.width(5);
		cout << number*number*number;		// the cube
		cout << endl;		// end the row

		number++;		// go on to the next number
	}
}
