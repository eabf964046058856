// This program calculates the factorial of a value N entered by the user.
// For example, the factorial of 4 is 1*2*3*4=24

#include<iostream.h>

void main()
{
	int N;			// the value entered by the user
	int counter = 1;	// counts from 1 up to N
	unsigned long long factorial = 1;	// starts at 1; holds every factorial up to 20! (21! is too big)

	// ask the user for the value
	cout << "Please enter value" << endl;
	cin >> N;

	// a negative number has no factorial, and above 20 it does not fit, so check the input first
	if (N < 0 || N > 20)
	{
		cout << "Invalid number.  Program will terminate!" << endl;
		return;		// leave main straight away
	}

	// multiply the accumulator by 1, 2, 3 ... up to N
	// (for N equal to 0 the loop does not run and the result stays 1)
	while (counter <= N)
	{
		factorial = factorial * counter;	// multiply in the counter
		counter++;				// go on to the next number
	}


	// show the result
	cout << endl;		// print a blank line before the result
	cout << "The factorial of " << N << " is " << factorial << endl;
}
