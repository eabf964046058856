/*
	Displays all numbers that are greater than the average
	of the numbers entered by the user.
*/

#include<iostream.h>

void main()
{
	const int MAX_N = 10;       // how many numbers are entered
	int numbers[MAX_N];         // the numbers entered
	int i = 0;                  // index pointer: which element is used
	int sum = 0;                // accumulator: adds up the numbers
	double average;             // the average may have decimal places

	cout << "Enter " << MAX_N << " numbers, one line at a time " << endl;

	// read the numbers, showing the index of each element
	while (i < MAX_N)
	{
		cout << "[" << i << "]" << " : ";
		cin >> numbers[i];
		i++;
	}

	// add up all the numbers in the accumulator
	i = 0;
	while (i < MAX_N)
	{
		sum += numbers[i];
		i++;
	}

	// (double) makes the division keep its decimal places
	average = (double)sum / MAX_N;

	cout << endl << endl;
	cout << "All numbers greater than the average of " << average << endl;

	// show every number above the average, with its index
	i = 0;
	while (i < MAX_N)
	{
		if (numbers[i] > average)
		{
			cout << "[" << i << "]" << " : " << numbers[i] << endl;
		}
		i++;
	}
}
