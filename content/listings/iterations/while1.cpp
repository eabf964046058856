// This program displays the numbers from 0 to 50,
// each number on its own line.

#include<iostream.h>

void main()
{
	int number = 0;			// we want to start at 0, so 0 is shown first

	while (number <= 50)		// repeat as long as number is 50 or less
	{
		cout << number << endl;	// show the number, then end the line
		number++;		// the increment operator adds 1 to number
	}
}
