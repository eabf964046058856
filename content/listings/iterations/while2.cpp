// This program displays the odd numbers from 1 to 50,
// each number on its own line.

#include<iostream.h>

void main()
{
	int number = 1;			// 1 is the first odd number

	while (number < 50)		// repeat as long as number is below 50
	{
		cout << number << endl;	// show the number, then end the line
		number=number+2;	// adding 2 to an odd number gives the next odd number
	}
}
