// This program displays the even numbers from 50 to 1,
// counting down, each number on its own line.

#include<iostream.h>

void main()
{
	int number = 50;		// start at the largest even number

	while (number > 0)		// repeat as long as number is above 0
	{
		cout << number << endl;	// show the number, then end the line
		number=number-2;	// subtracting 2 gives the next smaller even number
	}
}
